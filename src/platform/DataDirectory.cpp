#include "platform/DataDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// An installed program shares its folder (/usr/bin) with other programs: the shop's data never
// goes there, even where that folder is writable (root, or a package unpacked by hand). Its
// desktop entry beside it in the prefix says it was installed.
bool isInstalledIn(const QString& programDirectory) {
    return QFileInfo::exists(programDirectory +
                             QStringLiteral("/../share/applications/" KORVANE_APP_ID ".desktop"));
}

}  // namespace

QString dataDirectoryFor(const QString& programDirectory) {
    const QString configured = qEnvironmentVariable("KORVANE_DATA_DIR");
    if (!configured.isEmpty()) return QDir(configured).absolutePath();

    if (!isInstalledIn(programDirectory) && QFileInfo(programDirectory).isWritable()) return programDirectory;

    const QString userDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(userDir);
    return userDir;
}

QString resolveDataDirectory() {
    return dataDirectoryFor(QCoreApplication::applicationDirPath());
}
