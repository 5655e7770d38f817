/*
 * Reads and edits the 商品名称 table through the shared Database. Both lookups take the newest match
 * by ordering on ID descending. They return false only when the query fails, and they leave
 * `found` empty when no row matches. Each write runs inside Journal::withEntry with a
 * Kind::Product entry, a title, a lambda that describes the row, and the statement itself.
 * describe() turns a row into 名称/单价/条码 text, or the empty text when the ID has no row. Prices are
 * stored through formatMoneyText and barcodes through barcodeValue.
 */
#include "store/Catalogue.h"

#include "store/Database.h"
#include "store/Journal.h"
#include "store/NumberRules.h"

namespace {

// A product without a barcode has none stored (NULL), never the empty text.
QVariant barcodeValue(const QString& barcode) {
    // Trimming first means a barcode of only spaces is stored as NULL too, and " 123 " is stored
    // as "123".
    const QString code = barcode.trimmed();
    return code.isEmpty() ? QVariant() : QVariant(code);
}

}  // namespace

std::optional<ListedRows> Catalogue::products() {
    return listedRows(db_, QStringLiteral("SELECT ID, 名称, 单价, 条码 FROM 商品名称 ORDER BY ID"), {},
                      {QStringLiteral("名称"), QStringLiteral("单价"), QStringLiteral("条码")});
}

bool Catalogue::findByBarcode(const QString& code, std::optional<Product>& found) {
    // Cleared first so a failed or empty lookup never leaves an earlier product in `found`.
    found.reset();
    // When several products share the code, the one with the highest ID wins.
    RecordSet rows = db_.query(QStringLiteral("SELECT 名称, 单价, 条码 FROM 商品名称 WHERE 条码 = ? ORDER BY ID DESC LIMIT 1"),
                               {code});
    if (!rows.ok()) return false;
    // A result that is past its last row on arrival means nothing matched: `found` stays empty,
    // yet the call succeeds.
    if (!rows.isPastLast())
        found = Product{rows.text(QStringLiteral("名称")), rows.text(QStringLiteral("单价")), rows.text(QStringLiteral("条码"))};
    return true;
}

bool Catalogue::findLastStartingWith(const QString& prefix, std::optional<Product>& found) {
    found.reset();
    // One bound statement per lookup: the type-ahead runs it on every keystroke.
    RecordSet rows = db_.query(QStringLiteral("SELECT 名称, 单价, 条码 FROM 商品名称 WHERE ") +
                                   db_.engine().likeCondition(QStringLiteral("名称")) +
                                   QStringLiteral(" ORDER BY ID DESC LIMIT 1"),
                               {Engine::startsWithPattern(prefix)});
    if (!rows.ok()) return false;
    if (!rows.isPastLast())
        found = Product{rows.text(QStringLiteral("名称")), rows.text(QStringLiteral("单价")), rows.text(QStringLiteral("条码"))};
    return true;
}

QString Catalogue::describe(qint64 id) {
    RecordSet row = db_.query(QStringLiteral("SELECT 名称, 单价, 条码 FROM 商品名称 WHERE ID = ?"), {id});
    // A failed query and a missing row both give the empty text, so callers cannot tell them
    // apart.
    if (!row.ok() || row.isPastLast()) return QString();
    return QStringLiteral("名称=%1 单价=%2 条码=%3")
        .arg(row.text(QStringLiteral("名称")), row.text(QStringLiteral("单价")), row.text(QStringLiteral("条码")));
}

bool Catalogue::add(const QString& name, const QString& price, const QString& barcode) {
    // Stays 0 until the insert succeeds. The describe lambda reads it by reference, so it gives
    // the empty text while no row exists and describes the new row once this is set.
    qint64 id = 0;
    return Journal::withEntry(
        db_, Journal::Kind::Product, QStringLiteral("添加商品“%1”").arg(name), [&] { return id ? describe(id) : QString(); },
        [&] {
            if (!db_.execute(QStringLiteral("INSERT INTO 商品名称 (名称, 单价, 条码) VALUES (?, ?, ?)"),
                             {name, formatMoneyText(price), barcodeValue(barcode)}))
                return false;
            // Read straight after the insert, before any other statement on db_ can change it.
            id = db_.lastInsertId();
            return true;
        });
}

bool Catalogue::change(qint64 id, const QString& name, const QString& price, const QString& barcode) {
    return Journal::withEntry(db_, Journal::Kind::Product, QStringLiteral("修改商品（ID=%1）").arg(id),
                              [&] { return describe(id); }, [&] {
                                  return db_.execute(QStringLiteral("UPDATE 商品名称 SET 名称 = ?, 单价 = ?, 条码 = ? WHERE ID = ?"),
                                                     {name, formatMoneyText(price), barcodeValue(barcode), id});
                              });
}

bool Catalogue::remove(qint64 id) {
    return Journal::withEntry(db_, Journal::Kind::Product, QStringLiteral("删除商品（ID=%1）").arg(id),
                              [&] { return describe(id); },
                              [&] { return db_.execute(QStringLiteral("DELETE FROM 商品名称 WHERE ID = ?"), {id}); });
}
