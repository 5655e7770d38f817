#include "store/Database.h"

#include <QSqlError>
#include <QSqlQuery>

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

bool Database::open(const QString& target) {
    close();
    lastError_.clear();
    problem_.clear();
    openNotice_.clear();
    const Engine::Opened opened = engine_->open(connectionName_, target);
    path_ = target;
    openNotice_ = opened.notice;
    if (!opened.problem.isEmpty()) {
        fail(opened.technical, opened.problem);
        return false;
    }
    return true;
}

void Database::close() {
    if (!QSqlDatabase::contains(connectionName_)) return;
    engine_->close(connectionName_);
    inTransaction_ = false;
}

bool Database::stillInPlace() {
    const QString problem = engine_->placeProblem();
    if (problem.isEmpty()) return true;
    fail(QStringLiteral("the data is no longer where it was opened"), problem);
    return false;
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
    lastInsertId_ = engine_->insertedId(q);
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
