/*
 * Lists, adds, renames and removes the rows of 付款方式. Each change runs through Journal::withEntry,
 * so the row change and its journal entry commit together. describe supplies the method's current
 * name as the entry's text before and after the change.
 */
#include "store/PaymentMethods.h"

#include "store/Database.h"
#include "store/Journal.h"

std::optional<ListedRows> PaymentMethods::all() {
    return listedRows(db_, QStringLiteral("SELECT ID, 方式 FROM 付款方式 ORDER BY ID"), {},
                      {QStringLiteral("方式")});
}

QString PaymentMethods::describe(qint64 id) {
    RecordSet row = db_.query(QStringLiteral("SELECT 方式 FROM 付款方式 WHERE ID = ?"), {id});
    return row.ok() && !row.isPastLast() ? row.text(QStringLiteral("方式")) : QString();
}

bool PaymentMethods::add(const QString& method) {
    // id stays 0 until the INSERT runs, so the description read before an addition is empty and
    // the one read afterwards is the new name.
    qint64 id = 0;
    return Journal::withEntry(
        db_, Journal::Kind::PaymentMethod, QStringLiteral("添加付款方式"), [&] { return id ? describe(id) : QString(); },
        [&] {
            if (!db_.execute(QStringLiteral("INSERT INTO 付款方式 (方式) VALUES (?)"), {method})) return false;
            id = db_.lastInsertId();
            return true;
        });
}

bool PaymentMethods::rename(qint64 id, const QString& method) {
    // The same describe call runs before and after the UPDATE, recording the old name and then the
    // new one.
    return Journal::withEntry(db_, Journal::Kind::PaymentMethod, QStringLiteral("修改付款方式（ID=%1）").arg(id),
                              [&] { return describe(id); },
                              [&] { return db_.execute(QStringLiteral("UPDATE 付款方式 SET 方式 = ? WHERE ID = ?"), {method, id}); });
}

bool PaymentMethods::remove(qint64 id) {
    // After a deletion the row is gone, so describe returns an empty text for the entry's after
    // side.
    return Journal::withEntry(db_, Journal::Kind::PaymentMethod, QStringLiteral("删除付款方式（ID=%1）").arg(id),
                              [&] { return describe(id); },
                              [&] { return db_.execute(QStringLiteral("DELETE FROM 付款方式 WHERE ID = ?"), {id}); });
}
