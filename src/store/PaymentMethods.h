#pragma once

#include <QString>
#include <optional>

#include "store/ListedRows.h"

class Database;

// The ways of paying the cashier chooses from (付款方式).
class PaymentMethods {
public:
    explicit PaymentMethods(Database& db) : db_(db) {}

    // Every method in the order added; one cell: its name.
    std::optional<ListedRows> all();
    bool add(const QString& method);
    // An ID no method has changes nothing and still succeeds.
    bool rename(qint64 id, const QString& method);
    bool remove(qint64 id);

private:
    QString describe(qint64 id);

    Database& db_;
};
