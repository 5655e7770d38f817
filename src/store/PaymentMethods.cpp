#include "store/PaymentMethods.h"

#include "store/Database.h"

std::optional<ListedRows> PaymentMethods::all() {
    return listedRows(db_, QStringLiteral("SELECT ID, 方式 FROM 付款方式 ORDER BY ID"), {},
                      {QStringLiteral("方式")});
}

bool PaymentMethods::add(const QString& method) {
    return db_.execute(QStringLiteral("INSERT INTO 付款方式 (方式) VALUES (?)"), {method});
}

bool PaymentMethods::rename(qint64 id, const QString& method) {
    return db_.execute(QStringLiteral("UPDATE 付款方式 SET 方式 = ? WHERE ID = ?"), {method, id});
}

bool PaymentMethods::remove(qint64 id) {
    return db_.execute(QStringLiteral("DELETE FROM 付款方式 WHERE ID = ?"), {id});
}
