/*
 * Checks for a leftover SQLite write-ahead log beside the database and keeps an untouched copy of
 * the file and its log so a replay can be undone. keepUntouchedCopy must succeed first, because
 * putFileBackWithoutLog, putBothBack and discardCopy act only on the copy it records in kept_.
 * discardCopy and putBothBack clear that record. Every copy goes through copyInPlace, which writes
 * a temporary file beside the target and renames it over the target.
 */
#include "store/JournalRecovery.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "store/BlankDatabase.h"
#include "store/SqliteHeader.h"
#include "store/StoreProblem.h"

namespace {

QString logOf(const QString& path) { return path + QStringLiteral("-wal"); }

// SQLite's connections each hold a read lock on byte 128 of the "-shm" file while they are open.
bool openElsewhere(const QString& path) {
    // With no "-shm" file, no connection is using the shared memory, so the database counts as not
    // open elsewhere.
    const int fd = ::open(QFile::encodeName(path + QStringLiteral("-shm")).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 128;
    lock.l_len = 1;
    // F_GETLK reports any lock that would block the probed write lock, so a read lock on byte 128
    // held by another process leaves l_type other than F_UNLCK.
    const bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

}  // namespace

JournalRecovery::JournalRecovery(QString databasePath) : path_(std::move(databasePath)) {}

bool JournalRecovery::needed() const { return hasJournalFrames(path_) && !openElsewhere(path_); }

QString JournalRecovery::keptFileName() const { return kept_; }

QString JournalRecovery::keptLogFileName() const { return kept_.isEmpty() ? QString() : logOf(kept_); }

bool JournalRecovery::copyInPlace(const QString& from, const QString& to) const {
    // Copied under a temporary name and renamed, so a failed copy never leaves half a file.
    QTemporaryFile temp(QFileInfo(to).absolutePath() + QStringLiteral("/.korvane-copy-XXXXXX"));
    if (!temp.open()) return false;
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) return false;
    QByteArray block;
    // An empty read marks both end of file and a read error; source.error() tells the two apart
    // afterwards.
    while (!(block = source.read(1 << 20)).isEmpty()) {
        if (temp.write(block) != block.size()) return false;
    }
    // The fsync comes before the rename, so the bytes are on disk before the target name points at
    // them.
    if (source.error() != QFileDevice::NoError || !temp.flush() || ::fsync(temp.handle()) != 0) return false;
    if (!replaceFile(temp.fileName(), to)) return false;
    temp.setAutoRemove(false);
    return true;
}

QString JournalRecovery::keepUntouchedCopy() {
    const QFileInfo file(path_);
    QString kept = file.absolutePath() + QStringLiteral("/%1-恢复前.mdb").arg(file.completeBaseName());
    // For /data/shop.mdb the copy is /data/shop-恢复前.mdb, then shop-恢复前-2.mdb, -3 and so on, for as
    // long as that name or its -wal already exists.
    for (int n = 2; QFileInfo::exists(kept) || QFileInfo::exists(logOf(kept)); ++n)
        kept = file.absolutePath() + QStringLiteral("/%1-恢复前-%2.mdb").arg(file.completeBaseName()).arg(n);
    // The log first: a copied log without its file is harmless, the reverse would pair wrongly.
    errno = 0;
    if (!copyInPlace(logOf(path_), logOf(kept)) || !copyInPlace(path_, kept)) {
        // errno is read before QFile::remove can change it; EIO is reported when a copy failed
        // without setting errno.
        const int error = errno;
        QFile::remove(kept);
        QFile::remove(logOf(kept));
        return StoreProblem::fromErrno(error ? error : EIO);
    }
    kept_ = kept;
    return QString();
}

void JournalRecovery::discardCopy() {
    if (kept_.isEmpty()) return;
    QFile::remove(kept_);
    QFile::remove(logOf(kept_));
    kept_.clear();
}

bool JournalRecovery::putFileBackWithoutLog() {
    if (kept_.isEmpty() || !copyInPlace(kept_, path_)) return false;
    // Removing the log and the shared-memory file keeps SQLite from replaying the old log onto the
    // restored file.
    QFile::remove(logOf(path_));
    QFile::remove(path_ + QStringLiteral("-shm"));
    return true;
}

bool JournalRecovery::putBothBack() {
    if (kept_.isEmpty()) return false;
    QFile::remove(path_ + QStringLiteral("-shm"));
    if (!copyInPlace(logOf(kept_), logOf(path_)) || !copyInPlace(kept_, path_)) return false;
    discardCopy();
    return true;
}
