#include "records/DataInitialiser.h"

#include "store/Journal.h"

#include <cerrno>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "store/BlankDatabase.h"
#include "store/Database.h"
#include "store/DatabaseCopy.h"
#include "store/ShopReset.h"
#include "store/StoreProblem.h"

bool DataInitialiser::backUp(const QString& backupPath) {
    const QFileInfo target(backupPath);
    // A backup over the live file would be lost with it.
    if (target.absoluteFilePath() == QFileInfo(db_.path()).absoluteFilePath()) {
        problem_ = QStringLiteral("备份不能保存在正在使用的数据库文件上。");
        return false;
    }
    QString tempPath;
    {
        // The copy wants a name that does not exist yet.
        QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
        if (!temp.open()) {
            problem_ = StoreProblem::fromErrno(errno);
            return false;
        }
        tempPath = temp.fileName();
    }
    if (!writeDatabaseCopy(db_, tempPath, &problem_)) {
        QFile::remove(tempPath);
        return false;
    }
    if (!replaceFile(tempPath, target.absoluteFilePath())) {
        problem_ = StoreProblem::fromErrno(errno);
        QFile::remove(tempPath);
        return false;
    }
    return true;
}

DataInitialiser::Result DataInitialiser::run(const QString& backupPath) {
    const QString path = db_.path();
    if (!backUp(backupPath)) return Result::BackupFailed;
    // A server's tables are emptied and given the sample rows again, all in one transaction.
    if (db_.engine().isServer()) return resetToBlank(db_, &problem_) ? Result::Done : Result::ReplaceFailed;
    // The new file is whole before the current one is closed: a full disk leaves the shop working.
    const std::optional<QString> lastHash = Journal(db_).lastHash();
    if (!lastHash) {
        problem_ = db_.problem();
        return Result::ReplaceFailed;
    }
    const QString fresh = buildBlankDatabaseBeside(path, &problem_);
    if (fresh.isEmpty()) return Result::ReplaceFailed;
    // The new journal begins where the old one ended; the old one stays in the backup.
    if (!Journal::startChainInFile(fresh, db_, Journal::Kind::DataInitialised, QStringLiteral("数据初始化"), *lastHash,
                                   &problem_)) {
        QFile::remove(fresh);
        return Result::ReplaceFailed;
    }
    if (!db_.stillInPlace()) {
        QFile::remove(fresh);
        problem_ = db_.problem();
        return Result::ReplaceFailed;
    }
    // Closed first, so its last writes land in the old file before the new one takes its name.
    db_.close();
    if (!replaceFile(fresh, path)) {
        problem_ = StoreProblem::fromErrno(errno);
        QFile::remove(fresh);
        db_.open(path);
        return Result::ReplaceFailed;
    }
    // A journal the old file left behind must not be replayed into the new one.
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    return Result::Done;
}
