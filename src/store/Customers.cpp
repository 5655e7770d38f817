/*
 * Reads and edits the 客户资料 table directly through Database, with no journal entry. Both listings
 * select ID, 姓名 and 电话 ordered by ID and pass listedColumns to listedRows as the cells.
 */
#include "store/Customers.h"

#include "store/Database.h"

namespace {

const QStringList listedColumns{QStringLiteral("姓名"), QStringLiteral("电话")};

}  // namespace

std::optional<ListedRows> Customers::all() {
    return listedRows(db_, QStringLiteral("SELECT ID, 姓名, 电话 FROM 客户资料 ORDER BY ID"), {},
                      listedColumns);
}

std::optional<ListedRows> Customers::find(Field field, const QString& text, bool byPart) {
    // Any field other than Name searches the phone column.
    const QString column = field == Field::Name ? QStringLiteral("姓名") : QStringLiteral("电话");
    // With byPart the engine's like condition is paired with Engine::containsPattern(text).
    // Otherwise the engine's equality condition takes the text as given. The engine decides how
    // each condition is written.
    const QString condition = byPart ? db_.engine().likeCondition(column) : db_.engine().equalCondition(column);
    return listedRows(db_,
                      QStringLiteral("SELECT ID, 姓名, 电话 FROM 客户资料 WHERE ") + condition +
                          QStringLiteral(" ORDER BY ID"),
                      {byPart ? Engine::containsPattern(text) : text}, listedColumns);
}

bool Customers::add(const QString& name, const QString& phone) {
    return db_.execute(QStringLiteral("INSERT INTO 客户资料 (姓名, 电话) VALUES (?, ?)"), {name, phone});
}

bool Customers::change(qint64 id, const QString& name, const QString& phone) {
    return db_.execute(QStringLiteral("UPDATE 客户资料 SET 姓名 = ?, 电话 = ? WHERE ID = ?"),
                       {name, phone, id});
}

bool Customers::remove(qint64 id) {
    return db_.execute(QStringLiteral("DELETE FROM 客户资料 WHERE ID = ?"), {id});
}
