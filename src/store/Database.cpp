#include "store/Database.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include "store/PostgresEngine.h"
#include "store/SqliteEngine.h"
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

void Database::failStatement(const QSqlError& error, const QString& sql, const QVariantList& values) {
    fail(error.text(), engine_->problemOf(error, sql, values));
    if (engine_->connectionLost(error)) lost_ = true;
}

// Any URL is meant for a server; the server's engine says what is wrong with a mistyped one.
bool Database::isServerAddress(const QString& target) { return target.contains(QStringLiteral("://")); }

bool Database::open(const QString& target) {
    close();
    lastError_.clear();
    problem_.clear();
    openNotice_.clear();
    lost_ = false;
    if (isServerAddress(target))
        engine_ = std::make_unique<PostgresEngine>();
    else
        engine_ = std::make_unique<SqliteEngine>();
    const Engine::Opened opened = engine_->open(connectionName_, target);
    path_ = target;
    openNotice_ = opened.notice;
    if (!opened.problem.isEmpty()) {
        fail(opened.technical, opened.problem);
        return false;
    }
    listen();
    return true;
}

// Receives the driver's notifications for one connection. Announcements go through the event loop,
// so a list refilled on one may renew the connection (and drop this listener and the driver)
// without pulling either from under the signal being delivered.
class Database::Listener : public QObject {
public:
    explicit Listener(Database* owner) : db(owner) {}
    Database* db;
};

void Database::dropListener() {
    if (!listener_) return;
    listener_->db = nullptr;
    listener_.release()->deleteLater();
}

void Database::listen() {
    dropListener();
    const QString channel = engine_->changeChannel();
    if (channel.isEmpty() || watchers_.isEmpty()) return;
    QSqlDriver* driver = handle().driver();
    if (!driver || !driver->subscribeToNotification(channel)) return;
    listener_ = std::make_unique<Listener>(this);
    Listener* listener = listener_.get();
    QObject::connect(
        driver, &QSqlDriver::notification, listener,
        [listener](const QString&, QSqlDriver::NotificationSource source, const QVariant& payload) {
            // This till's own changes are on its screen already.
            if (source != QSqlDriver::SelfSource && listener->db) listener->db->announce(payload.toString());
        },
        Qt::QueuedConnection);
}

void Database::announce(const QString& table) {
    watchers_.removeIf([](const Watcher& w) { return w.context.isNull(); });
    const QList<Watcher> watchers = watchers_;
    for (const Watcher& w : watchers)
        if (w.context) w.changed(table);
}

void Database::watchChanges(QObject* context, std::function<void(const QString& table)> changed) {
    watchers_.append({context, std::move(changed)});
    if (!listener_ && isOpen()) listen();
}

void Database::close() {
    dropListener();
    forgetStatements();
    if (!QSqlDatabase::contains(connectionName_)) return;
    engine_->close(connectionName_);
    inTransaction_ = false;
    voided_ = false;
}

bool Database::reconnect() {
    if (failedReconnect_.isValid() && failedReconnect_.elapsed() < 3000) {
        fail(QStringLiteral("server still out of reach"), StoreProblem::serverUnreachable());
        lost_ = true;
        return false;
    }
    dropListener();
    forgetStatements();
    engine_->close(connectionName_);
    inTransaction_ = false;
    voided_ = false;
    QElapsedTimer attempt;
    attempt.start();
    const Engine::Opened opened = engine_->open(connectionName_, path_);
    if (!opened.problem.isEmpty()) {
        fail(opened.technical, opened.problem);
        lost_ = true;
        // Only an attempt that had to wait is worth not repeating at once; a refusal costs nothing.
        if (attempt.elapsed() > 500) failedReconnect_.start();
        return false;
    }
    lost_ = false;
    failedReconnect_.invalidate();
    listen();
    // What other tills changed while the connection was gone was never announced. Said once the
    // operation under way is over, so the lists are not read again in the middle of it.
    if (Listener* listener = listener_.get())
        QMetaObject::invokeMethod(
            listener, [listener] { if (listener->db) listener->db->announce(QString()); }, Qt::QueuedConnection);
    return true;
}

bool Database::ready() {
    if (voided_) return false;
    problem_.clear();
    if (lost_ && !inTransaction_ && !path_.isEmpty()) return reconnect();
    if (!isOpen()) {
        fail(QStringLiteral("database not open"), QStringLiteral("数据库没有打开。"));
        return false;
    }
    return true;
}

bool Database::stillInPlace() {
    const QString problem = engine_->placeProblem();
    if (problem.isEmpty()) return true;
    fail(QStringLiteral("the data is no longer where it was opened"), problem);
    return false;
}

void Database::forgetStatements() { prepared_.clear(); }

bool Database::runStatement(QSqlQuery& q, const QString& sql, const QVariantList& values) {
    // A prepared query comes back with its statement already in place.
    if (q.lastQuery() != sql && !q.prepare(sql)) {
        failStatement(q.lastError());
        return false;
    }
    bindAll(q, values);
    if (!q.exec()) {
        failStatement(q.lastError(), sql, values);
        // The server voids the whole transaction after an error; ending it now lets the driver
        // free the failed statement, and what the caller still sends in it fails as it should.
        if (inTransaction_ && engine_->isServer()) {
            if (!lost_) QSqlQuery(handle()).exec(QStringLiteral("ROLLBACK"));
            voided_ = true;
        }
        return false;
    }
    return true;
}

RecordSet Database::query(const QString& sql, const QVariantList& values) {
    if (!ready()) return RecordSet();
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    bool done = runStatement(q, sql, values);
    // A read outside a transaction is safe to send again on a connection opened afresh.
    if (!done && lost_ && !inTransaction_ && reconnect()) {
        q = QSqlQuery(handle());
        q.setForwardOnly(true);
        done = runStatement(q, sql, values);
    }
    return done ? RecordSet(std::move(q)) : RecordSet();
}

bool Database::execute(const QString& sql, const QVariantList& values) {
    if (holdsNul(values)) {
        problem_.clear();
        fail(QStringLiteral("text with NUL"), StoreProblem::nulCharacter());
        return false;
    }
    // On a server a lone write gets a transaction of its own: a dead connection shows at BEGIN,
    // before the write is sent, and is renewed there.
    if (!inTransaction_ && engine_->isServer()) {
        Transaction own = transaction();
        return own.isActive() && execute(sql, values) && own.commit();
    }
    if (!ready()) return false;
    // Inside a transaction the check comes once, before the commit.
    if (!inTransaction_ && !stillInPlace()) return false;
    const bool insert = sql.startsWith(QStringLiteral("INSERT"));
    const QString statement = insert ? engine_->insertStatement(sql) : sql;
    QSqlQuery own(handle());
    QSqlQuery* q = &own;
    if (engine_->isServer()) {
        auto kept = prepared_.find(statement);
        if (kept == prepared_.end()) kept = prepared_.insert(statement, QSqlQuery(handle()));
        q = &kept.value();
    }
    if (!runStatement(*q, statement, values)) {
        // Prepared afresh next time, whatever went wrong.
        prepared_.remove(statement);
        return false;
    }
    changedRows_ = q->numRowsAffected();
    if (insert) lastInsertId_ = engine_->insertedId(*q);
    return true;
}

bool Database::begin(bool snapshot) {
    if (!ready()) return false;
    // Statements of our own rather than QSqlDatabase::commit(), whose error drops SQLite's code.
    const QString statement = snapshot ? engine_->beginSnapshotStatement() : QStringLiteral("BEGIN");
    QSqlQuery q(handle());
    bool begun = q.exec(statement);
    // Nothing was sent but BEGIN: a connection found dead here is renewed and the BEGIN sent again.
    if (!begun && engine_->connectionLost(q.lastError()) && reconnect()) {
        q = QSqlQuery(handle());
        begun = q.exec(statement);
    }
    if (!begun) {
        failStatement(q.lastError());
        return false;
    }
    inTransaction_ = true;
    return true;
}

bool Database::commit() {
    if (voided_ || !stillInPlace()) {
        rollback();
        return false;
    }
    QSqlQuery q(handle());
    if (!q.exec(QStringLiteral("COMMIT"))) {
        failStatement(q.lastError());
        rollback();
        return false;
    }
    inTransaction_ = false;
    return true;
}

void Database::rollback() {
    if (inTransaction_ && isOpen() && !lost_ && !voided_) QSqlQuery(handle()).exec(QStringLiteral("ROLLBACK"));
    inTransaction_ = false;
    voided_ = false;
}

Transaction Database::transaction() { return Transaction(*this); }

Transaction Database::snapshot() { return Transaction(*this, true); }
