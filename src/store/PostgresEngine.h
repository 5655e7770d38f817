#pragma once

#include "store/Engine.h"

// A shop's database on a PostgreSQL server, shared by several tills. An empty database is given
// our tables and seed rows on first connection, once, under a lock; a database of a newer version
// or of another program is refused and left as it is.
class PostgresEngine : public Engine {
public:
    Opened open(const QString& connection, const QString& target) override;
    void close(const QString& connection) override;
    // The server keeps the data where they are; a lost connection shows in the failing statement.
    QString placeProblem() const override { return QString(); }

    QString driverName() const override { return QStringLiteral("QPSQL"); }
    bool isServer() const override { return true; }
    QString problemOf(const QSqlError& error, const QString& sql, const QVariantList& values) const override;
    bool connectionLost(const QSqlError& error) const override;
    QString likeCondition(const QString& column) const override;
    QString equalCondition(const QString& column) const override;
    // A text that is no number (an old file may hold one) counts as 0, as SQLite's CAST has it.
    QString numberOf(const QString& column) const override {
        return QStringLiteral("CASE WHEN %1 ~ '^\\s*[-+]?[0-9]+(\\.[0-9]*)?\\s*$' THEN CAST(%1 AS numeric) ELSE 0 END").arg(column);
    }
    QString withoutIndex(const QString& column) const override { return QLatin1Char('(') + column + QStringLiteral(" || '')"); }
    QString idCounterStatement() const override;
    QString insertStatement(const QString& sql) const override;
    qint64 insertedId(QSqlQuery& q) const override;
    QString salesLockStatement() const override;
    bool keepsSaleKeys() const override { return true; }
    QString beginSnapshotStatement() const override {
        return QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY");
    }
    QString changeChannel() const override { return QStringLiteral("korvane_changed"); }
    // A server's copy is written by reading every row (DatabaseCopy), not by a statement.
    QString backupStatement() const override { return QString(); }

    QStringList seedStatements() const override;
    // The statements that give an empty server database our tables and seed rows.
    static QStringList creationScript();
};
