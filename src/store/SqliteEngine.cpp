#include "store/SqliteEngine.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include "store/JournalRecovery.h"
#include "store/Schema.h"
#include "store/SqliteHeader.h"
#include "store/StoreProblem.h"

namespace {

QString headerProblemText(const QString& headerProblem) {
    if (headerProblem == QStringLiteral("cannot read the file")) return StoreProblem::cannotRead();
    if (headerProblem == QStringLiteral("file truncated") || headerProblem == QStringLiteral("bad page size"))
        return StoreProblem::damaged();
    return StoreProblem::notKorvane();
}

Engine::Opened failed(const QString& technical, const QString& problem) { return {problem, technical, QString()}; }

Engine::Opened failed(const QSqlError& error) { return failed(error.text(), StoreProblem::fromSqlError(error)); }

}  // namespace

Engine::Opened SqliteEngine::open(const QString& connection, const QString& target) {
    path_ = target;
    if (!QFileInfo(target).isFile()) return failed(QStringLiteral("no file"), StoreProblem::missingFile());
    // Checked before SQLite sees the file: an empty file would otherwise pass as a new database.
    const QString headerProblem = checkSqliteHeader(target);
    if (!headerProblem.isEmpty()) return failed(headerProblem, headerProblemText(headerProblem));
    if (JournalRecovery(target).needed()) return openWithJournal(connection, target);
    return openFile(connection, target, false);
}

Engine::Opened SqliteEngine::openWithJournal(const QString& connection, const QString& path) {
    JournalRecovery recovery(path);
    const QString copyProblem = recovery.keepUntouchedCopy();
    if (!copyProblem.isEmpty()) {
        return failed(QStringLiteral("cannot copy the file and its journal"),
                      QStringLiteral("上次没有正常关闭，数据库旁留有日志文件，但无法先为它们保留副本：%1").arg(copyProblem));
    }
    const Opened replayed = openFile(connection, path, true);
    if (replayed.problem.isEmpty()) {
        // Replayed into the file at once, so the untouched copy is no longer wanted.
        QSqlQuery(QSqlDatabase::database(connection, false)).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        recovery.discardCopy();
        return replayed;
    }
    if (recovery.putFileBackWithoutLog() && openFile(connection, path, true).problem.isEmpty()) {
        Opened alone;
        alone.notice = QStringLiteral(
                           "数据库旁的日志文件“%1”与数据库不符（%2），没有使用它，数据库保持原样。\n"
                           "原来的数据库和日志文件已原样保留为“%3”和“%4”。")
                           .arg(QFileInfo(path).fileName() + QStringLiteral("-wal"), replayed.problem,
                                QFileInfo(recovery.keptFileName()).fileName(),
                                QFileInfo(recovery.keptLogFileName()).fileName());
        return alone;
    }
    recovery.putBothBack();
    return replayed;
}

Engine::Opened SqliteEngine::openFile(const QString& connection, const QString& path, bool checkPages) {
    Opened opened;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driverName(), connection);
        // mode=rw: never create a file that is missing.
        db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        opened = db.open() ? probe(connection, checkPages) : failed(db.lastError());
    }
    struct stat st = {};
    if (opened.problem.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) != 0)
        opened = failed(QStringLiteral("file vanished"), StoreProblem::missingFile());
    if (!opened.problem.isEmpty()) {
        closeConnection(connection, false);
        return opened;
    }
    device_ = st.st_dev;
    inode_ = st.st_ino;
    return opened;
}

Engine::Opened SqliteEngine::probe(const QString& connection, bool checkPages) {
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    QSqlQuery q(db);
    // Reads only, so a foreign file stays untouched until it is known to be ours.
    if (!q.exec(QStringLiteral("PRAGMA application_id")) || !q.next())
        return q.lastError().isValid() ? failed(q.lastError()) : failed(QString(), StoreProblem::damaged());
    if (q.value(0).toLongLong() != Schema::applicationId)
        return failed(QStringLiteral("not a Korvane database"), StoreProblem::notKorvane());
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next() || q.value(0).toInt() > Schema::version)
        return failed(QStringLiteral("database written by a newer version"), StoreProblem::newerVersion());
    const int fileVersion = q.value(0).toInt();
    if (checkPages &&
        (!q.exec(QStringLiteral("PRAGMA quick_check(1)")) || !q.next() || q.value(0).toString() != QStringLiteral("ok"))) {
        return failed(QStringLiteral("quick_check: %1").arg(q.value(0).toString() + q.lastError().text()),
                      StoreProblem::damaged());
    }
    q.finish();
    // An older file is brought up to ours in one transaction, and only kept when the result has
    // exactly our tables; otherwise it stays as it was.
    const bool migrating = fileVersion < Schema::version;
    if (migrating) {
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) return failed(q.lastError());
        for (const QString& statement : Schema::migration(QStringLiteral("sqlite"), fileVersion)) {
            if (!q.exec(statement)) {
                const QSqlError error = q.lastError();
                q.exec(QStringLiteral("ROLLBACK"));
                return {StoreProblem::upgradeFailed(StoreProblem::fromSqlError(error)), error.text(), QString()};
            }
        }
    }
    // Every table with our columns: a file with one renamed would open and then fail every save.
    const QString differences =
        Schema::differences([&db](const QString& table) { return Schema::sqliteColumns(db, table); });
    if (!differences.isEmpty()) {
        if (migrating) q.exec(QStringLiteral("ROLLBACK"));
        return failed(QStringLiteral("tables differ"), StoreProblem::tablesDiffer(differences));
    }
    if (migrating && !q.exec(QStringLiteral("COMMIT"))) {
        const QSqlError error = q.lastError();
        q.exec(QStringLiteral("ROLLBACK"));
        return {StoreProblem::upgradeFailed(StoreProblem::fromSqlError(error)), error.text(), QString()};
    }
    for (const char* pragma : {"PRAGMA foreign_keys=ON", "PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
        if (!q.exec(QString::fromLatin1(pragma))) return failed(q.lastError());
    }
    return {};
}

void SqliteEngine::closeConnection(const QString& connection, bool checkpoint) {
    {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        // Every page into the file and the log emptied: a clean close leaves no journal to replay.
        if (checkpoint && db.isOpen()) QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

void SqliteEngine::close(const QString& connection) { closeConnection(connection, true); }

QString SqliteEngine::placeProblem() const {
    struct stat st = {};
    if (::stat(QFile::encodeName(path_).constData(), &st) != 0 || static_cast<quint64>(st.st_dev) != device_ ||
        static_cast<quint64>(st.st_ino) != inode_)
        return StoreProblem::fileReplaced();
    return QString();
}

// SQLite's LIKE folds ASCII letters only, as the shop's matching wants.
QString SqliteEngine::likeCondition(const QString& column) const {
    return column + QStringLiteral(" LIKE ? ESCAPE '\\'");
}

QStringList SqliteEngine::seedStatements() const { return Schema::statements(QStringLiteral(":/store/seed.sql")); }

// Our text columns compare without ASCII letter case (NOCASE).
QString SqliteEngine::equalCondition(const QString& column) const { return column + QStringLiteral(" = ?"); }

QString SqliteEngine::problemOf(const QSqlError& error, const QString& sql, const QVariantList& values) const {
    return StoreProblem::fromSqlError(error, sql, values);
}

QString SqliteEngine::idCounterStatement() const {
    return QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ?");
}

qint64 SqliteEngine::insertedId(QSqlQuery& q) const { return q.lastInsertId().toLongLong(); }

QString SqliteEngine::backupStatement() const { return QStringLiteral("VACUUM INTO ?"); }
