#include "store/Catalogue.h"

#include "store/Database.h"
#include "store/NumberRules.h"

std::optional<ListedRows> Catalogue::products() {
    return listedRows(db_, QStringLiteral("SELECT ID, 名称, 单价 FROM 商品名称 ORDER BY ID"), {},
                      {QStringLiteral("名称"), QStringLiteral("单价")});
}

bool Catalogue::findLastStartingWith(const QString& prefix, std::optional<Product>& found) {
    found.reset();
    // One bound statement per lookup: the type-ahead runs it on every keystroke.
    RecordSet rows = db_.query(QStringLiteral("SELECT 名称, 单价 FROM 商品名称 WHERE ") +
                                   db_.engine().likeCondition(QStringLiteral("名称")) +
                                   QStringLiteral(" ORDER BY ID DESC LIMIT 1"),
                               {Engine::startsWithPattern(prefix)});
    if (!rows.ok()) return false;
    if (!rows.isPastLast())
        found = Product{rows.text(QStringLiteral("名称")), rows.text(QStringLiteral("单价"))};
    return true;
}

bool Catalogue::add(const QString& name, const QString& price) {
    return db_.execute(QStringLiteral("INSERT INTO 商品名称 (名称, 单价) VALUES (?, ?)"),
                       {name, formatMoneyText(price)});
}

bool Catalogue::change(qint64 id, const QString& name, const QString& price) {
    return db_.execute(QStringLiteral("UPDATE 商品名称 SET 名称 = ?, 单价 = ? WHERE ID = ?"),
                       {name, formatMoneyText(price), id});
}

bool Catalogue::remove(qint64 id) {
    return db_.execute(QStringLiteral("DELETE FROM 商品名称 WHERE ID = ?"), {id});
}
