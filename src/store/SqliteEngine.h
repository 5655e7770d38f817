#pragma once

#include "store/Engine.h"

// The local file RX.mdb.
class SqliteEngine : public Engine {
public:
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    QString likeCondition(const QString& column) const override;
    QString idCounterStatement() const override;
    QString backupStatement() const override;
};
