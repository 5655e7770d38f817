#include "store/BackupRestore.h"

#include <unistd.h>

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cerrno>

#include "store/BackupFolder.h"
#include "store/BlankDatabase.h"
#include "store/Database.h"
#include "store/StoreProblem.h"
#include "store/TableCopy.h"

namespace {

void removeWithJournals(const QString& path) {
    for (const char* end : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(end));
}

}  // namespace

BackupRestore::BackupRestore(Database& db, QString dataDirectory) : db_(db), dataDirectory_(std::move(dataDirectory)) {}

BackupRestore::~BackupRestore() { dropCopy(); }

bool BackupRestore::fail(const QString& problem) {
    problem_ = problem;
    return false;
}

void BackupRestore::dropCopy() {
    copy_.reset();
    if (!copyPath_.isEmpty()) removeWithJournals(copyPath_);
    copyPath_.clear();
    aside_.reset();
}

bool BackupRestore::copyChosen(const QString& chosen, const QString& folder) {
    QFile source(chosen);
    if (!source.open(QIODevice::ReadOnly)) return fail(QStringLiteral("无法读取所选的文件（文件不存在或没有权限）。"));
    QTemporaryFile copy(folder + QStringLiteral("/.RX.mdb.restore-XXXXXX"));
    errno = 0;
    if (!copy.open()) return fail(StoreProblem::fromErrno(errno ? errno : EACCES));
    QByteArray block;
    while (!(block = source.read(1 << 20)).isEmpty()) {
        if (copy.write(block) != block.size()) return fail(StoreProblem::fromErrno(errno ? errno : EIO));
    }
    if (source.error() != QFileDevice::NoError) return fail(QStringLiteral("读取所选的文件时出错。"));
    if (!copy.flush() || ::fsync(copy.handle()) != 0) return fail(StoreProblem::fromErrno(errno));
    copy.setAutoRemove(false);
    copyPath_ = copy.fileName();
    return true;
}

bool BackupRestore::prepare(const QString& chosen) {
    dropCopy();
    problem_.clear();
    contents_ = {};
    chosen_ = chosen;
    const bool server = db_.engine().isServer();
    // Its copy would miss what is still in the journal; and restoring it would change nothing.
    if (!server && QFileInfo(chosen).canonicalFilePath() == QFileInfo(db_.path()).canonicalFilePath())
        return fail(QStringLiteral("所选的是正在使用的数据库文件，不是备份。"));
    // A local copy lies beside RX.mdb, so it takes the file's place in one rename.
    QString folder = QFileInfo(db_.path()).absolutePath();
    if (server) {
        aside_ = std::make_unique<QTemporaryDir>();
        if (!aside_->isValid()) return fail(QStringLiteral("无法建立临时文件夹。"));
        folder = aside_->path();
    }
    if (!copyChosen(chosen, folder)) {
        dropCopy();
        return false;
    }
    static QAtomicInt counter;
    copy_ = std::make_unique<Database>(QStringLiteral("korvane-restore-%1").arg(counter.fetchAndAddRelaxed(1)));
    bool sound = copy_->open(copyPath_);
    if (sound) {
        RecordSet check = copy_->query(QStringLiteral("PRAGMA quick_check(1)"));
        sound = check.ok() && check.text(0) == QStringLiteral("ok");
        if (!sound) problem_ = StoreProblem::damaged();
    } else {
        problem_ = copy_->problem();
    }
    RecordSet sales;
    if (sound) {
        sales = copy_->query(QStringLiteral("SELECT count(*) AS n, max(销售时间) AS last FROM 销售记录"));
        sound = sales.ok();
        if (!sound) problem_ = copy_->problem();
    }
    if (!sound) {
        dropCopy();
        return false;
    }
    contents_ = {sales.integer(QStringLiteral("n")), sales.text(QStringLiteral("last"))};
    return true;
}

std::optional<BackupRestore::Restored> BackupRestore::restore(const QDateTime& now) {
    problem_.clear();
    if (!copy_) {
        fail(QStringLiteral("没有选定要恢复的备份。"));
        return std::nullopt;
    }
    BackupFolder folder(dataDirectory_);
    const QString before = folder.write(db_, BackupFolder::Copy::BeforeRestore, now);
    if (before.isEmpty()) {
        fail(QStringLiteral("无法先备份现有数据：%1").arg(folder.problem()));
        return std::nullopt;
    }
    if (!(db_.engine().isServer() ? copyIntoServer() : swapLocalFile())) return std::nullopt;
    dropCopy();
    return Restored{chosen_, before, now};
}

bool BackupRestore::swapLocalFile() {
    // Written whole into the copy (an older one's upgrade included) before it takes the name.
    copy_->close();
    const QString path = db_.path();
    if (!db_.stillInPlace()) return fail(db_.problem());
    // Closed first, so its last writes land in the old file before the copy takes its name.
    db_.close();
    if (!::replaceFile(copyPath_, path)) {
        const int error = errno;
        db_.open(path);
        return fail(StoreProblem::fromErrno(error));
    }
    copyPath_.clear();
    // A journal the old file left behind must not be replayed into the restored one.
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    // The data are restored even if the reopen fails; the program starts again on them anyway.
    db_.open(path);
    return true;
}

bool BackupRestore::copyIntoServer() {
    TableCopy copy(*copy_, db_);
    if (!copy.copy(false)) return fail(copy.problem());
    return true;
}
