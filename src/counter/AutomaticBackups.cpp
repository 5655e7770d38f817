#include "counter/AutomaticBackups.h"

#include <QTimer>
#include <QWidget>

#include "platform/Clock.h"
#include "platform/OffTheWindow.h"
#include "platform/Platform.h"
#include "platform/Prompter.h"
#include "platform/TillSettings.h"
#include "store/BackupFolder.h"
#include "store/Database.h"
#include "store/TextRules.h"

AutomaticBackups::AutomaticBackups(Platform& platform, Database& db, QString dataDirectory, QWidget* window)
    : QObject(window),
      platform_(platform),
      db_(db),
      dataDirectory_(std::move(dataDirectory)),
      window_(window),
      daily_(new QTimer(this)) {
    daily_->setInterval(60 * 1000);
    connect(daily_, &QTimer::timeout, this, &AutomaticBackups::backUpIfDue);
}

void AutomaticBackups::start() {
    if (dataDirectory_.isEmpty()) return;
    if (const auto failed = TillSettings(dataDirectory_).lastBackupFailure()) {
        QString reason = failed->reason;
        if (reason.endsWith(QStringLiteral("。"))) reason.chop(1);
        platform_.prompter().tell(
            window_, QStringLiteral("上次自动备份没有成功（%1）：%2。请检查备份文件夹。").arg(failed->time, reason),
            MessageIcon::Warning);
    }
    daily_->start();
}

void AutomaticBackups::backUpIfDue() {
    if (dataDirectory_.isEmpty() || running_) return;
    const QDate today = platform_.clock().now().date();
    if (checkedDay_ == today) return;
    // Tried once a day: a failed one is said at the next start and the close tries again.
    checkedDay_ = today;
    if (!BackupFolder(dataDirectory_).hasCopyFrom(today)) backUp();
}

void AutomaticBackups::backUpAtClose() {
    // A daily copy under way finishes before the program ends, and is as fresh.
    if (dataDirectory_.isEmpty() || running_) return;
    backUp();
}

void AutomaticBackups::backUp() {
    running_ = true;
    const QDateTime now = platform_.clock().now();
    QString problem;
    if (!db_.engine().isServer() && !db_.stillInPlace()) {
        problem = QStringLiteral("数据文件夹中的数据库文件已被删除或替换，无法备份。");
    } else {
        // Read here: the worker touches no settings file.
        BackupFolder folder(dataDirectory_);
        const QString target = db_.path();
        problem = callOffTheWindow<QString>([folder, target, now]() mutable {
            if (folder.write(target, BackupFolder::Copy::Automatic, now).isEmpty()) return folder.problem();
            folder.rotate(now.date());
            return QString();
        });
    }
    record(problem, storedDateTimeText(now));
    running_ = false;
}

void AutomaticBackups::record(const QString& problem, const QString& when) {
    TillSettings till(dataDirectory_);
    QString unwritten;
    if (problem.isEmpty()) {
        // Left standing, the old failure is said once more at the next start; nothing is lost.
        till.clearLastBackupFailure(&unwritten);
        return;
    }
    if (till.setLastBackupFailure({when, problem}, &unwritten)) return;
    // It cannot wait for the next start: say it now.
    platform_.prompter().tell(window_, QStringLiteral("自动备份没有成功：%1\n%2").arg(problem, unwritten), MessageIcon::Warning);
}
