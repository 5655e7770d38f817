#include "store/Database.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include "store/JournalRecovery.h"
#include "store/Schema.h"
#include "store/SqliteEngine.h"
#include "store/SqliteHeader.h"
#include "store/StoreProblem.h"
#include "store/Transaction.h"

namespace {

// A user's empty text is '' (which the tables refuse), never NULL; NULL is an invalid QVariant.
void bindAll(QSqlQuery& q, const QVariantList& values) {
    for (const QVariant& v : values) {
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            q.addBindValue(QString(QLatin1String("")));
        else
            q.addBindValue(v);
    }
}

// SQLite counts a text's length only up to a NUL, so such a text would slip past every limit.
bool holdsNul(const QVariantList& values) {
    for (const QVariant& v : values) {
        if (v.typeId() == QMetaType::QString && v.toString().contains(QChar(0))) return true;
    }
    return false;
}

QString headerProblemText(const QString& headerProblem) {
    if (headerProblem == QStringLiteral("cannot read the file")) return StoreProblem::cannotRead();
    if (headerProblem == QStringLiteral("file truncated") || headerProblem == QStringLiteral("bad page size"))
        return StoreProblem::damaged();
    return StoreProblem::notKorvane();
}

}  // namespace

Database::Database(QString connectionName)
    : engine_(std::make_unique<SqliteEngine>()), connectionName_(std::move(connectionName)) {}

Database::~Database() { close(); }

QSqlDatabase Database::handle() const { return QSqlDatabase::database(connectionName_, false); }

bool Database::isOpen() const { return QSqlDatabase::contains(connectionName_) && handle().isOpen(); }

void Database::fail(const QString& technical, const QString& problem) {
    lastError_ = technical;
    problem_ = problem;
}

bool Database::open(const QString& path) {
    close();
    lastError_.clear();
    problem_.clear();
    openNotice_.clear();
    if (!QFileInfo(path).isFile()) {
        fail(QStringLiteral("no file"), StoreProblem::missingFile());
        return false;
    }
    // Checked before SQLite sees the file: an empty file would otherwise pass as a new database.
    const QString headerProblem = checkSqliteHeader(path);
    if (!headerProblem.isEmpty()) {
        fail(headerProblem, headerProblemText(headerProblem));
        return false;
    }
    if (JournalRecovery(path).needed()) return openWithJournal(path);
    return openFile(path, false);
}

bool Database::openWithJournal(const QString& path) {
    JournalRecovery recovery(path);
    const QString copyProblem = recovery.keepUntouchedCopy();
    if (!copyProblem.isEmpty()) {
        fail(QStringLiteral("cannot copy the file and its journal"),
             QStringLiteral("上次没有正常关闭，数据库旁留有日志文件，但无法先为它们保留副本：%1").arg(copyProblem));
        return false;
    }
    if (openFile(path, true)) {
        // Replayed into the file at once, so the untouched copy is no longer wanted.
        QSqlQuery(handle()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        recovery.discardCopy();
        return true;
    }
    const QString why = problem_;
    const QString technical = lastError_;
    closeConnection(false);
    if (recovery.putFileBackWithoutLog() && openFile(path, true)) {
        openNotice_ = QStringLiteral(
                          "数据库旁的日志文件“%1”与数据库不符（%2），没有使用它，数据库保持原样。\n"
                          "原来的数据库和日志文件已原样保留为“%3”和“%4”。")
                          .arg(QFileInfo(path).fileName() + QStringLiteral("-wal"), why,
                               QFileInfo(recovery.keptFileName()).fileName(),
                               QFileInfo(recovery.keptLogFileName()).fileName());
        return true;
    }
    closeConnection(false);
    recovery.putBothBack();
    fail(technical, why);
    return false;
}

bool Database::openFile(const QString& path, bool checkPages) {
    lastError_.clear();
    problem_.clear();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
        // mode=rw: never create a file that is missing.
        db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) fail(db.lastError().text(), StoreProblem::fromSqlError(db.lastError()));
    }
    path_ = path;
    struct stat st = {};
    if (!lastError_.isEmpty() || !probe(checkPages) || ::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (problem_.isEmpty()) fail(QStringLiteral("file vanished"), StoreProblem::missingFile());
        closeConnection(false);
        return false;
    }
    device_ = st.st_dev;
    inode_ = st.st_ino;
    return true;
}

bool Database::probe(bool checkPages) {
    QSqlQuery q(handle());
    // Reads only, so a foreign file stays untouched until it is known to be ours.
    if (!q.exec(QStringLiteral("PRAGMA application_id")) || !q.next()) {
        fail(q.lastError().text(), q.lastError().isValid() ? StoreProblem::fromSqlError(q.lastError())
                                                           : StoreProblem::damaged());
        return false;
    }
    if (q.value(0).toLongLong() != Schema::applicationId) {
        fail(QStringLiteral("not a Korvane database"), StoreProblem::notKorvane());
        return false;
    }
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next() || q.value(0).toInt() > Schema::version) {
        fail(QStringLiteral("database written by a newer version"), StoreProblem::newerVersion());
        return false;
    }
    if (checkPages) {
        if (!q.exec(QStringLiteral("PRAGMA quick_check(1)")) || !q.next() || q.value(0).toString() != QStringLiteral("ok")) {
            fail(QStringLiteral("quick_check: %1").arg(q.value(0).toString() + q.lastError().text()),
                 StoreProblem::damaged());
            return false;
        }
    }
    q.finish();
    // Every table with our columns: a file with one renamed would open and then fail every save.
    const QString differences = Schema::differences(handle());
    if (!differences.isEmpty()) {
        fail(QStringLiteral("tables differ"), StoreProblem::tablesDiffer(differences));
        return false;
    }
    for (const char* pragma : {"PRAGMA foreign_keys=ON", "PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
        if (!q.exec(QString::fromLatin1(pragma))) {
            fail(q.lastError().text(), StoreProblem::fromSqlError(q.lastError()));
            return false;
        }
    }
    return true;
}

void Database::closeConnection(bool checkpoint) {
    if (!QSqlDatabase::contains(connectionName_)) return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        // Every page into the file and the log emptied: a clean close leaves no journal to replay.
        if (checkpoint && db.isOpen()) QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
    inTransaction_ = false;
}

void Database::close() { closeConnection(true); }

bool Database::stillInPlace() {
    struct stat st = {};
    if (::stat(QFile::encodeName(path_).constData(), &st) != 0 || static_cast<quint64>(st.st_dev) != device_ ||
        static_cast<quint64>(st.st_ino) != inode_) {
        fail(QStringLiteral("the file at the data path is not the open file"), StoreProblem::fileReplaced());
        return false;
    }
    return true;
}

RecordSet Database::query(const QString& sql, const QVariantList& values) {
    problem_.clear();
    if (!isOpen()) {
        fail(QStringLiteral("database not open"), QStringLiteral("数据库没有打开。"));
        return RecordSet();
    }
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        fail(q.lastError().text(), StoreProblem::fromSqlError(q.lastError()));
        return RecordSet();
    }
    bindAll(q, values);
    if (!q.exec()) {
        fail(q.lastError().text(), StoreProblem::fromSqlError(q.lastError(), sql, values));
        return RecordSet();
    }
    return RecordSet(std::move(q));
}

bool Database::execute(const QString& sql, const QVariantList& values) {
    problem_.clear();
    if (!isOpen()) {
        fail(QStringLiteral("database not open"), QStringLiteral("数据库没有打开。"));
        return false;
    }
    if (holdsNul(values)) {
        fail(QStringLiteral("text with NUL"), StoreProblem::nulCharacter());
        return false;
    }
    // Inside a transaction the check comes once, before the commit.
    if (!inTransaction_ && !stillInPlace()) return false;
    QSqlQuery q(handle());
    if (!q.prepare(sql)) {
        fail(q.lastError().text(), StoreProblem::fromSqlError(q.lastError()));
        return false;
    }
    bindAll(q, values);
    if (!q.exec()) {
        fail(q.lastError().text(), StoreProblem::fromSqlError(q.lastError(), sql, values));
        return false;
    }
    lastInsertId_ = q.lastInsertId().toLongLong();
    changedRows_ = q.numRowsAffected();
    return true;
}

bool Database::begin() {
    problem_.clear();
    if (!isOpen()) {
        fail(QStringLiteral("database not open"), QStringLiteral("数据库没有打开。"));
        return false;
    }
    // Statements of our own rather than QSqlDatabase::commit(), whose error drops SQLite's code.
    QSqlQuery q(handle());
    if (!q.exec(QStringLiteral("BEGIN"))) {
        fail(q.lastError().text(), StoreProblem::fromSqlError(q.lastError()));
        return false;
    }
    inTransaction_ = true;
    return true;
}

bool Database::commit() {
    if (!stillInPlace()) {
        rollback();
        return false;
    }
    QSqlQuery q(handle());
    if (!q.exec(QStringLiteral("COMMIT"))) {
        fail(q.lastError().text(), StoreProblem::fromSqlError(q.lastError()));
        rollback();
        return false;
    }
    inTransaction_ = false;
    return true;
}

void Database::rollback() {
    if (inTransaction_ && isOpen()) QSqlQuery(handle()).exec(QStringLiteral("ROLLBACK"));
    inTransaction_ = false;
}

Transaction Database::transaction() { return Transaction(*this); }
