/*
 * Connects tills to a shared PostgreSQL database and supplies the server's versions of the SQL
 * fragments and error messages the store uses. open checks the address, connects with a timeout
 * and sets the session. Then, in one transaction holding the creation advisory lock, it creates
 * the tables and seed rows, refuses another program's or a newer database, or migrates and
 * compares the columns. Any problem rolls that transaction back and removes the connection. The
 * other methods give case-folded comparisons, numeric casts, RETURNING ID inserts and the sales
 * lock, and turn SQLSTATE codes into Chinese messages.
 */
#include "store/PostgresEngine.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "store/SampleLogo.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "store/StoreProblem.h"

namespace {

// Tills starting at once take this lock before looking at the tables, so one of them creates them.
constexpr qint64 creationLock = Schema::applicationId;
// Sales are stored one at a time across the tills, so receipt numbers never clash.
constexpr qint64 salesLock = Schema::applicationId + 1;

// The text shown to the user goes first and the technical text second; callers tell failure by a
// non-empty problem.
Engine::Opened failed(const QString& technical, const QString& problem) { return {problem, technical, QString()}; }

// libpq's reason in plain Chinese where it is a common one, its own words kept after it.
QString unreachable(const QString& reason) {
    // simplified() folds libpq's multi-line messages into one line, so the patterns and the shown
    // text work on a single line.
    const QString words = reason.simplified();
    static const QList<QPair<QRegularExpression, QString>> known = {
        {QRegularExpression(QStringLiteral("could not translate host name \"([^\"]*)\"")), QStringLiteral("找不到主机“%1”。")},
        {QRegularExpression(QStringLiteral("Connection refused")), QStringLiteral("服务器拒绝连接（服务器没有运行，或端口不对）。")},
        {QRegularExpression(QStringLiteral("timeout expired|timed out")), QStringLiteral("连接超时（网络不通，或服务器没有应答）。")},
        {QRegularExpression(QStringLiteral("No route to host|Network is unreachable")), QStringLiteral("网络不通。")},
        {QRegularExpression(QStringLiteral("password authentication failed|no password supplied|authentication failed")),
         QStringLiteral("用户名或密码不对。")},
        {QRegularExpression(QStringLiteral("database \"([^\"]*)\" does not exist")), QStringLiteral("服务器上没有数据库“%1”。")},
        {QRegularExpression(QStringLiteral("role \"([^\"]*)\" does not exist")), QStringLiteral("服务器上没有用户“%1”。")},
        {QRegularExpression(QStringLiteral("permission denied")), QStringLiteral("这个用户没有使用该数据库的权限。")},
        {QRegularExpression(QStringLiteral("too many clients|remaining connection slots")), QStringLiteral("服务器的连接数已满。")},
    };
    for (const auto& [pattern, text] : known) {
        const QRegularExpressionMatch m = pattern.match(words);
        if (m.hasMatch())
            return QStringLiteral("无法连接数据库服务器：%1\n（%2）").arg(text.contains(QStringLiteral("%1")) ? text.arg(m.captured(1)) : text, words);
    }
    // A reason matching no pattern is shown unchanged.
    return QStringLiteral("无法连接数据库服务器：%1").arg(words);
}

QString otherProgram() {
    return QStringLiteral("服务器上的这个数据库里已有别的程序的表，不是 Korvane 的数据库。请换一个空的数据库。");
}

// Column names of the table in the current schema, in table order; a failed query yields an empty
// list.
QStringList serverColumnsOf(const QSqlDatabase& db, const QString& table) {
    QStringList columns;
    QSqlQuery q(db);
    if (q.prepare(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                 "WHERE table_schema = current_schema() AND table_name = ? ORDER BY ordinal_position"))) {
        q.addBindValue(table);
        if (q.exec())
            while (q.next()) columns << q.value(0).toString();
    }
    return columns;
}

// Runs the script and the seed rows; the caller holds the transaction.
bool create(QSqlQuery& q, QString* error) {
    for (const QString& statement : PostgresEngine::creationScript()) {
        // Statements holding a ? are given the sample logo's bytes as their one bound value; the
        // comma operator binds first, then executes.
        const bool done = statement.contains(QLatin1Char('?'))
                              ? q.prepare(statement) && (q.addBindValue(sampleLogoJpeg()), q.exec())
                              : q.exec(statement);
        if (!done) {
            *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

// Brings an older server database up to ours inside the open's transaction (which holds the
// creation lock, so two tills never upgrade at once).
bool migrate(QSqlQuery& q, int from, QString* error) {
    // Each statement is run in order, and the first failure stops the upgrade with the server's
    // text.
    for (const QString& statement : Schema::migration(QStringLiteral("postgresql"), from)) {
        if (!q.exec(statement)) {
            *error = q.lastError().databaseText();
            return false;
        }
    }
    return true;
}

}  // namespace

QStringList PostgresEngine::creationScript() {
    // A default-constructed engine is used because this function is static while seedStatements is
    // a member.
    return Schema::statements(QStringLiteral(":/store/schema-postgresql.sql")) + PostgresEngine().seedStatements();
}

QStringList PostgresEngine::seedStatements() const {
    // The seed rows are the local file's, written in the server's words.
    static const QRegularExpression counter(
        QStringLiteral("^UPDATE sqlite_sequence SET seq = (\\d+) WHERE name = '([^']+)';$"));
    QStringList script;
    for (QString statement : Schema::statements(QStringLiteral(":/store/seed.sql"))) {
        // "UPDATE sqlite_sequence SET seq = 12 WHERE name = 'T';" becomes "SELECT
        // setval(pg_get_serial_sequence('T', 'id'), 12);", because captured(2) is the table and
        // captured(1) the number.
        const QRegularExpressionMatch m = counter.match(statement);
        if (m.hasMatch()) {
            statement = QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), %2);").arg(m.captured(2), m.captured(1));
        } else {
            // SQLite's char(13, 10) for a line break is written as chr(13) || chr(10) on the
            // server.
            statement.replace(QStringLiteral("char(13, 10)"), QStringLiteral("chr(13) || chr(10)"));
        }
        script << statement;
    }
    return script;
}

Engine::Opened PostgresEngine::open(const QString& connection, const QString& target) {
    QString problem;
    const std::optional<ServerAddress> address = ServerAddress::parse(target, &problem);
    // A bad address fails before any connection is registered.
    if (!address) return failed(QStringLiteral("bad address"), problem);
    Opened opened;
    {
        // The inner block ends every QSqlDatabase handle before close() calls removeDatabase,
        // which Qt expects to find no handles still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(driverName(), connection);
        address->applyTo(db);
        // An unreachable server must not hold the till for libpq's default of forever.
        if (!address->options.contains(QStringLiteral("connect_timeout=")))
            db.setConnectOptions(address->options + (address->options.isEmpty() ? QString() : QStringLiteral(";")) +
                                 QStringLiteral("connect_timeout=5"));
        // Connection failures are worded through unreachable.
        if (!db.open()) {
            opened = failed(db.lastError().text(), unreachable(db.lastError().databaseText()));
        } else {
            QSqlQuery q(db);
            QString error;
            // Times are stored as text, so the session's zone never shifts them.
            const bool ready = q.exec(QStringLiteral("SET client_min_messages = warning")) &&
                               q.exec(QStringLiteral("SET client_encoding = 'UTF8'")) &&
                               q.exec(QStringLiteral("SET TimeZone = 'UTC'")) &&
                               q.exec(QStringLiteral("SET DateStyle = 'ISO, YMD'")) &&
                               q.exec(QStringLiteral("SET standard_conforming_strings = on")) &&
                               q.exec(QStringLiteral("BEGIN")) &&
                               q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(creationLock)) &&
                               q.exec(QStringLiteral("SELECT to_regclass('korvane_schema') IS NOT NULL, "
                                                     "(SELECT count(*) FROM information_schema.tables "
                                                     "WHERE table_schema = current_schema())")) &&
                               q.next();
            // Any failed setting, BEGIN, lock or probe query is reported as a connection problem.
            if (!ready) {
                opened = failed(q.lastError().text(), unreachable(q.lastError().databaseText()));
            } else if (!q.value(0).toBool() && q.value(1).toLongLong() > 0) {
                opened = failed(QStringLiteral("tables of another program"), otherProgram());
            } else if (!q.value(0).toBool()) {
                // Setting the problem here also makes the ROLLBACK below undo whatever part of the
                // script ran.
                if (!create(q, &error)) opened = failed(error, QStringLiteral("无法在服务器上建立数据库：%1").arg(error));
            } else if (!q.exec(QStringLiteral("SELECT application_id, version FROM korvane_schema")) || !q.next()) {
                opened = failed(q.lastError().text(), otherProgram());
            } else if (q.value(0).toLongLong() != Schema::applicationId) {
                opened = failed(QStringLiteral("not a Korvane database"), otherProgram());
            } else if (q.value(1).toInt() > Schema::version) {
                opened = failed(QStringLiteral("database written by a newer version"), StoreProblem::newerVersion());
            } else if (!migrate(q, q.value(1).toInt(), &error)) {
                // The open's transaction takes every step back with it.
                opened = failed(error, StoreProblem::upgradeFailed(error));
            } else {
                // After migrating, the server's columns are compared table by table with what
                // Schema expects; any difference refuses the open.
                const QString differences =
                    Schema::differences([&db](const QString& table) { return serverColumnsOf(db, table); });
                if (!differences.isEmpty())
                    opened = failed(QStringLiteral("tables differ"), StoreProblem::tablesDiffer(differences));
            }
            // One COMMIT or ROLLBACK ends the transaction on every branch, which also releases the
            // transaction-scoped creation lock.
            const bool keep = opened.problem.isEmpty();
            // A failed ROLLBACK keeps the earlier problem; a failed COMMIT becomes the problem.
            if (!q.exec(keep ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")) && keep)
                opened = failed(q.lastError().text(), unreachable(q.lastError().databaseText()));
        }
    }
    // A failed open never leaves its named connection registered.
    if (!opened.problem.isEmpty()) close(connection);
    return opened;
}

void PostgresEngine::close(const QString& connection) {
    {
        // The false argument fetches the connection without trying to open it.
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

// Under the C collation lower() folds ASCII letters only, as the local file's NOCASE does.
QString PostgresEngine::likeCondition(const QString& column) const {
    // For column 名称 this gives lower(名称 COLLATE "C") LIKE lower(CAST(? AS text) COLLATE "C")
    // ESCAPE '\', so "ABC" matches "%abc%", and a backslash escapes % and _.
    return QStringLiteral("lower(%1 COLLATE \"C\") LIKE lower(CAST(? AS text) COLLATE \"C\") ESCAPE '\\'").arg(column);
}

QString PostgresEngine::equalCondition(const QString& column) const {
    return QStringLiteral("lower(%1 COLLATE \"C\") = lower(CAST(? AS text) COLLATE \"C\")").arg(column);
}

QString PostgresEngine::problemOf(const QSqlError& error, const QString& sql, const QVariantList& values) const {
    // A lost connection is checked first so it is never reported as a data error.
    if (connectionLost(error)) return StoreProblem::serverUnreachable();
    const QString state = error.nativeErrorCode();
    const QString text = error.databaseText();
    // 23514 is a check violation. The column and limit come from the constraint name in the
    // message: 名称_至多40 gives refusedText("名称", 40, …), while 不空 and 格式 carry no number and give 0.
    if (state == QLatin1String("23514")) {
        // Our checks are named after their column and limit (see schema-postgresql.sql).
        static const QRegularExpression named(QStringLiteral("([^\\s\"“”'«»]+)_(?:至多(\\d+)|不空|格式)"));
        const QRegularExpressionMatch m = named.match(text);
        if (m.hasMatch()) return StoreProblem::refusedText(m.captured(1), m.captured(2).toInt(), sql, values);
    }
    // 23503, a foreign-key violation, always gets this one message.
    if (state == QLatin1String("23503")) return QStringLiteral("所属的销售记录已不存在。");
    // 23505, a unique violation, is explained only for the 商品名称_条码 constraint; others fall through
    // to the general message.
    if (state == QLatin1String("23505") && text.contains(QStringLiteral("商品名称_条码")))
        return StoreProblem::barcodeTaken(sql, values);
    if (state == QLatin1String("53100")) return QStringLiteral("数据库服务器的磁盘已满。");
    if (state == QLatin1String("42501")) return QStringLiteral("数据库服务器拒绝了这次操作（没有权限）。");
    // 40001 (serialization failure) and 40P01 (deadlock) ask the cashier to retry.
    if (state == QLatin1String("40001") || state == QLatin1String("40P01"))
        return QStringLiteral("与其他收银台的操作冲突，请重试。");
    // When the server gave no text, Qt's whole error text is shown instead.
    return QStringLiteral("数据库错误：%1").arg(text.isEmpty() ? error.text() : text);
}

bool PostgresEngine::connectionLost(const QSqlError& error) const {
    const QString state = error.nativeErrorCode();
    // Class 08 is the connection's; 57P0x the server shutting down or starting.
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"))) return true;
    // Qt's own connection-error type also counts as lost.
    if (error.type() == QSqlError::ConnectionError) return true;
    // libpq's own words when the socket is gone carry no state.
    const QString text = error.databaseText() + QLatin1Char(' ') + error.driverText();
    static const QStringList gone = {QStringLiteral("server closed the connection"), QStringLiteral("no connection to the server"),
                                     QStringLiteral("could not send data"), QStringLiteral("could not receive data"),
                                     QStringLiteral("connection to server"), QStringLiteral("terminating connection")};
    // The phrases are searched case-insensitively in the server and driver texts joined together.
    for (const QString& words : gone)
        if (text.contains(words, Qt::CaseInsensitive)) return true;
    return false;
}

QString PostgresEngine::idCounterStatement() const {
    // The first ? is the value to set and the second the table name; the subquery lets both be
    // bound parameters.
    return QStringLiteral("SELECT setval(pg_get_serial_sequence(t.name, 'id'), t.last) "
                          "FROM (SELECT CAST(? AS bigint) AS last, CAST(? AS text) AS name) t");
}

// Qt's lastInsertId() is lastval(), wrong after an INSERT that names its ID; the row says it itself.
QString PostgresEngine::insertStatement(const QString& sql) const {
    QString statement = sql.trimmed();
    // A trailing semicolon is dropped so RETURNING joins the statement itself: "INSERT … VALUES
    // (?);" becomes "INSERT … VALUES (?) RETURNING ID".
    if (statement.endsWith(QLatin1Char(';'))) statement.chop(1);
    return statement + QStringLiteral(" RETURNING ID");
}

// Reads the row RETURNING produced; 0 when the query returned none.
qint64 PostgresEngine::insertedId(QSqlQuery& q) const { return q.isSelect() && q.next() ? q.value(0).toLongLong() : 0; }

QString PostgresEngine::salesLockStatement() const {
    // Every till uses the same key, and the transaction-scoped lock is held until its commit or
    // rollback, so sale numbering runs one till at a time.
    return QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(salesLock);
}
