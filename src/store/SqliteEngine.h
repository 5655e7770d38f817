#pragma once

#include "store/Engine.h"

// The local file RX.mdb: a journal left by a killed run is replayed only when the result is
// sound, the tables must be ours, and every write first checks the file is still in its place.
class SqliteEngine : public Engine {
public:
    Opened open(const QString& connection, const QString& target) override;
    void close(const QString& connection) override;
    QString placeProblem() const override;

    QStringList seedStatements() const override;
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    bool isServer() const override { return false; }
    QString problemOf(const QSqlError& error, const QString& sql, const QVariantList& values) const override;
    bool connectionLost(const QSqlError&) const override { return false; }
    QString likeCondition(const QString& column) const override;
    QString equalCondition(const QString& column) const override;
    QString numberOf(const QString& column) const override { return QStringLiteral("CAST(%1 AS REAL)").arg(column); }
    QString withoutIndex(const QString& column) const override { return QLatin1Char('+') + column; }
    QString idCounterStatement() const override;
    qint64 insertedId(QSqlQuery& q) const override;
    QString backupStatement() const override;

private:
    Opened openWithJournal(const QString& connection, const QString& path);
    Opened openFile(const QString& connection, const QString& path, bool checkPages);
    Opened probe(const QString& connection, bool checkPages);
    void closeConnection(const QString& connection, bool checkpoint);

    QString path_;
    quint64 device_ = 0;
    quint64 inode_ = 0;
};
