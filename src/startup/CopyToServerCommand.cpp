/*
 * Runs the copy-to-server command. It checks the URL, takes the data folder's single-instance
 * lock, opens the local RX.mdb, copies it to the server and then saves the URL in the till
 * settings. Each failing step prints the reason and returns a nonzero exit code.
 */
#include "startup/CopyToServerCommand.h"

#include <cstdio>

#include <QFileInfo>

#include "platform/TillSettings.h"
#include "startup/SingleInstance.h"
#include "store/Database.h"
#include "store/ServerMigration.h"

namespace {

// Writes to stdout for exit code 0 and to stderr otherwise, and returns the code so a caller can
// write "return say(...)".
int say(const QString& text, int exitCode) {
    std::fputs(qPrintable(text + QLatin1Char('\n')), exitCode == 0 ? stdout : stderr);
    return exitCode;
}

}  // namespace

int runCopyToServerCommand(const QString& dataDirectory, const QString& url) {
    // A blank URL is a usage error with exit code 2; every other failure returns 1.
    if (url.trimmed().isEmpty()) return say(QStringLiteral("用法：korvane --copy-to-server postgresql://用户@主机/数据库名"), 2);
    SingleInstance instance(dataDirectory);
    if (instance.acquire() != SingleInstance::Result::Acquired)
        return say(QStringLiteral("Korvane 正在使用这个数据文件夹，请先关闭程序再迁移。"), 1);
    const QString path = dataDirectory + QStringLiteral("/RX.mdb");
    if (!QFileInfo::exists(path)) return say(QStringLiteral("数据文件夹“%1”中没有 RX.mdb，没有可迁移的数据。").arg(dataDirectory), 1);
    Database local(QStringLiteral("korvane-local"));
    if (!local.open(path)) return say(QStringLiteral("无法打开“%1”：%2").arg(path, local.problem()), 1);
    QString report;
    if (!copyToServer(local, url.trimmed(), &report)) return say(report, 1);
    QString problem;
    // If this fails, the data is already on the server, so the copy report is still printed before
    // the settings problem.
    if (!TillSettings(dataDirectory).setDatabaseUrl(url.trimmed(), &problem))
        return say(report + QStringLiteral("\n但是本收银台的设置没有保存：%1").arg(problem), 1);
    return say(report + QStringLiteral("\n本收银台今后使用服务器上的数据（设置在“%1”）。").arg(TillSettings(dataDirectory).filePath()), 0);
}
