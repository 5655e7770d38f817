/*
 * Resolves the backup folder once at construction. Before each write it checks the folder, or
 * makes the default one. Each copy is filled by writeDatabaseCopy into a hidden temporary file,
 * set to mode 0600, synced and only then renamed to a free timestamped name from BackupRotation.
 * Every failing step sets problem_, mapping errno and the store's own reasons onto messages that
 * name the folder. rotate deletes what BackupRotation no longer keeps, along with leftover
 * temporary files older than a day.
 */
#include "store/BackupFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>

#include "platform/TillSettings.h"
#include "store/BackupRotation.h"
#include "store/BlankDatabase.h"
#include "store/Database.h"
#include "store/DatabaseCopy.h"
#include "store/StoreProblem.h"

namespace {

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Flushes a written file to disk before the rename gives it its real name. False when the file
// cannot be opened or synced.
bool syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// SQLite may leave these side files beside a copy; all four are removed so that nothing half-made
// stays.
void removeCopy(const QString& path) {
    for (const char* end : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(end));
}

}  // namespace

BackupFolder::BackupFolder(const QString& dataDirectory) {
    // No data folder leaves path_ empty. ready() reports that, and hasCopyFrom and rotate treat it
    // as no folder.
    if (dataDirectory.isEmpty()) return;
    const QString named = TillSettings(dataDirectory).backupFolder();
    named_ = !named.isEmpty();
    // A relative [backup] entry is resolved against the data folder; an absolute one stays as it
    // is.
    path_ = QDir::cleanPath(QDir(dataDirectory).absoluteFilePath(named_ ? named : QStringLiteral("备份")));
}

QString BackupFolder::folderProblem(int error) const {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("备份文件夹“%1”所在的磁盘已满。").arg(shown(path_));
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("备份文件夹“%1”不可写。").arg(shown(path_));
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("备份文件夹“%1”不存在。").arg(shown(path_));
    default:
        return QStringLiteral("无法写入备份文件夹“%1”：%2。").arg(shown(path_), QString::fromLocal8Bit(std::strerror(error)));
    }
}

bool BackupFolder::ready() {
    problem_.clear();
    if (path_.isEmpty()) {
        problem_ = QStringLiteral("不知道数据文件夹在哪里，无法备份。");
        return false;
    }
    const QFileInfo folder(path_);
    if (folder.isDir()) return true;
    if (folder.exists()) {
        problem_ = QStringLiteral("“%1”不是文件夹，无法在其中备份。").arg(shown(path_));
        return false;
    }
    if (named_) {
        problem_ = QStringLiteral("备份文件夹“%1”不存在（移动硬盘或网络文件夹是否已连接？）。").arg(shown(path_));
        return false;
    }
    // Private to the owner. EEXIST means another writer made the folder in the meantime, which is
    // accepted.
    if (::mkdir(QFile::encodeName(path_).constData(), 0700) != 0 && errno != EEXIST) {
        problem_ = folderProblem(errno);
        return false;
    }
    return true;
}

QString BackupFolder::freeName(Copy copy, const QDateTime& when) const {
    // For example, when the name for 18:30:00 exists, 18:30:01 is tried next. After 60 taken names
    // the result is empty.
    for (int second = 0; second < 60; ++second) {
        const QDateTime at = when.addSecs(second);
        const QString name = path_ + QLatin1Char('/') +
                             (copy == Copy::Automatic ? BackupRotation::fileName(at) : BackupRotation::beforeRestoreFileName(at));
        // exists() follows links, so a dangling link reads as absent; isSymLink keeps such a name
        // from being used.
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink()) return name;
    }
    return QString();
}

QString BackupFolder::write(const QString& target, Copy copy, const QDateTime& when) {
    // A folder that is not there needs no connection to find out.
    if (!ready()) return QString();
    // Atomic, so connections made on different threads get distinct names such as korvane-backup-0
    // and korvane-backup-1.
    static QAtomicInt counter;
    Database db(QStringLiteral("korvane-backup-%1").arg(counter.fetchAndAddRelaxed(1)));
    if (!db.open(target)) {
        problem_ = db.problem();
        return QString();
    }
    return writeThrough(db, copy, when);
}

QString BackupFolder::write(Database& db, Copy copy, const QDateTime& when) {
    if (!ready()) return QString();
    return writeThrough(db, copy, when);
}

QString BackupFolder::writeThrough(Database& db, Copy copy, const QDateTime& when) {
    QString temp;
    {
        // The leading dot matches rotate's .korvane-backup-* pattern, so a copy left by a killed
        // run is removed later.
        QTemporaryFile file(path_ + QStringLiteral("/.korvane-backup-XXXXXX"));
        errno = 0;
        if (!file.open()) {
            // When open leaves errno at 0, the EACCES message is used.
            problem_ = folderProblem(errno ? errno : EACCES);
            return QString();
        }
        temp = file.fileName();
    }
    // Removed again: the copy wants a name that does not exist yet.
    QString why;
    if (!writeDatabaseCopy(db, temp, &why)) {
        removeCopy(temp);
        // The copy's own disk-full and not-writable reasons become messages that name the folder.
        if (why == StoreProblem::diskFull())
            problem_ = folderProblem(ENOSPC);
        else if (why == StoreProblem::notWritable())
            problem_ = folderProblem(EACCES);
        else
            problem_ = why;
        return QString();
    }
    // As private as the data themselves; a file system without modes keeps its own.
    ::chmod(QFile::encodeName(temp).constData(), 0600);
    const QString name = freeName(copy, when);
    errno = 0;
    // Syncing first means the final name never points at data still in cache. An empty free name
    // or a failed rename also fails. errno is cleared beforehand, so when no step sets it the
    // EEXIST message is given.
    if (!syncFile(temp) || name.isEmpty() || !replaceFile(temp, name)) {
        problem_ = folderProblem(errno ? errno : EEXIST);
        removeCopy(temp);
        return QString();
    }
    return name;
}

bool BackupFolder::hasCopyFrom(const QDate& day) const {
    if (path_.isEmpty()) return false;
    const QStringList names = QDir(path_).entryList(QDir::Files);
    for (const QString& name : names) {
        // Only names that timeOf accepts count, so before-restore copies and other files never do.
        const std::optional<QDateTime> when = BackupRotation::timeOf(name);
        if (when && when->date() == day) return true;
    }
    return false;
}

void BackupFolder::rotate(const QDate& today) {
    if (path_.isEmpty()) return;
    // What cannot be deleted now is tried again after the next backup.
    for (const QString& name : BackupRotation::toDelete(QDir(path_).entryList(QDir::Files), today))
        QFile::remove(path_ + QLatin1Char('/') + name);
    // Half-written copies of a run that was killed; no copy takes a day. Their age is the file
    // system's, so it is read against the system's clock.
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    const QFileInfoList unfinished =
        QDir(path_).entryInfoList({QStringLiteral(".korvane-backup-*"), QStringLiteral(".RX.mdb.new-*")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : unfinished)
        if (file.lastModified() < dayAgo) QFile::remove(file.absoluteFilePath());
}
