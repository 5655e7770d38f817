/*
 * Writes, reads and corrects stored receipts together with their lines and payments. storeSale and
 * the line edits each open their own transaction, while insertSale writes into whatever
 * transaction the caller holds, which is how returns reuse it. Every line change goes through
 * recomputeTotals and journalCorrection before commit. deleteSale journals a description read
 * before the delete. describeSale and describeLine produce the texts the journal keeps.
 */
#include "store/SalesBook.h"

#include "store/Database.h"
#include "store/DiscountRates.h"
#include "store/Journal.h"
#include "store/NumberRules.h"
#include "store/TextRules.h"
#include "store/Transaction.h"

namespace {

// An empty note is stored as no note: the tables refuse the empty text.
QVariant noteValue(const QString& note) { return note.isEmpty() ? QVariant() : QVariant(note); }

}  // namespace

// The price is kept in money form. The amount is price times quantity, and `discounted` applies
// the rate's factor only when `discount` is set: 2 at 3.50 with a factor of 0.9 gives 7.00 and
// 6.30.
SalesBook::Line SalesBook::makeLine(const QString& name, const QString& quantity, const QString& price, bool discount,
                                    const QString& rate, const QString& note) {
    Line line{name, quantity, formatMoneyText(price), {}, {}, note};
    line.amount = moneyText(numberOf(price) * numberOf(quantity));
    line.discounted = discount ? moneyText(numberOf(line.amount) * discountFactorOf(rate)) : line.amount;
    return line;
}

bool SalesBook::storeSale(const Sale& sale) {
    Transaction transaction = db_.transaction();
    if (!transaction.isActive()) return false;
    // Only engines that keep sale keys, and only sales that carry a key, take the lock and look up
    // the key; elsewhere the sale is simply inserted.
    const bool keyed = db_.engine().keepsSaleKeys() && !sale.key.isEmpty();
    if (keyed) {
        if (!db_.query(db_.engine().salesLockStatement()).ok()) return false;
        RecordSet own = db_.query(QStringLiteral("SELECT sale FROM korvane_sale_keys WHERE sale_key = ?"), {sale.key});
        if (!own.ok()) return false;
        // A key already tied to a stored sale means an earlier attempt committed, so this reports
        // success without inserting the sale again. A key row with an empty sale falls through and
        // is stored.
        if (!own.isPastLast() && !own.text(QStringLiteral("sale")).isEmpty()) return true;
    }
    const qint64 receipt = insertSale(sale);
    if (receipt == 0) return false;
    // The key row is written in the same transaction as the sale. On conflict it is updated, so a
    // key row claimed earlier without a sale gets the final number and the receipt ID.
    if (keyed && !db_.execute(QStringLiteral("INSERT INTO korvane_sale_keys (sale_key, 销售票号, sale) VALUES (?, ?, ?) "
                                             "ON CONFLICT (sale_key) DO UPDATE SET 销售票号 = EXCLUDED.销售票号, "
                                             "sale = EXCLUDED.sale"),
                              {sale.key, sale.receiptNumber, receipt}))
        return false;
    return transaction.commit();
}

qint64 SalesBook::insertSale(const Sale& sale) {
    // Till and note go in as NULL when empty, and `original` goes in as NULL for an ordinary sale;
    // isReturn tells returns apart by that column.
    if (!db_.execute(QStringLiteral("INSERT INTO 销售记录 (销售票号, 销售时间, 数量, 金额, 收银员, 备注, 收银台, 原单) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {sale.receiptNumber, storedDateTimeText(sale.time), sale.quantity, sale.amount, sale.cashier,
                      noteValue(sale.note), noteValue(sale.till),
                      sale.original > 0 ? QVariant(sale.original) : QVariant()}))
        return 0;
    // lastInsertId is read right after the receipt insert, before any line insert can move it.
    const qint64 receipt = db_.lastInsertId();
    for (const Line& line : sale.lines) {
        // A failed line or payment returns 0 at once without touching the transaction, which
        // belongs to the caller.
        if (!insertLine(receipt, line)) return 0;
    }
    for (const Payment& payment : sale.payments) {
        if (!db_.execute(QStringLiteral("INSERT INTO 付款明细 (关联, 方式, 金额) VALUES (?, ?, ?)"),
                         {receipt, payment.method, payment.amount}))
            return 0;
    }
    return receipt;
}

bool SalesBook::deleteSale(qint64 receipt) {
    Transaction transaction = db_.transaction();
    if (!transaction.isActive()) return false;
    // Described before the delete, because afterwards neither the receipt nor its lines can be
    // read.
    const QString before = describeSale(receipt);
    // Its lines go with it through the table's cascade.
    return db_.execute(QStringLiteral("DELETE FROM 销售记录 WHERE ID = ?"), {receipt}) &&
           Journal(db_).append(Journal::Kind::SaleDeleted, QStringLiteral("删除销售记录 ID=%1").arg(receipt), before) &&
           transaction.commit();
}

QString SalesBook::describeSale(qint64 receipt) {
    RecordSet sale = db_.query(QStringLiteral("SELECT 销售票号, 销售时间, 数量, 金额, 收银员 FROM 销售记录 WHERE ID = ?"), {receipt});
    if (!sale.ok() || sale.isPastLast()) return QString();
    QString text = QStringLiteral("单号=%1 时间=%2 数量=%3 金额=%4 收银员=%5")
                       .arg(sale.text(QStringLiteral("销售票号")), sale.text(QStringLiteral("销售时间")),
                            sale.text(QStringLiteral("数量")), sale.text(QStringLiteral("金额")),
                            sale.text(QStringLiteral("收银员")));
    // Each line is described again through its own ID. A failed line query just ends the list,
    // leaving the receipt's header text.
    RecordSet lines = db_.query(QStringLiteral("SELECT ID FROM 销售详情 WHERE 关联 = ? ORDER BY ID"), {receipt});
    for (; lines.ok() && !lines.isPastLast(); lines.next())
        text += QStringLiteral("\n") + describeLine(lines.integer(QStringLiteral("ID")));
    return text;
}

QString SalesBook::describeLine(qint64 lineId) {
    RecordSet line = db_.query(QStringLiteral("SELECT 关联, 名称, 数量, 单价, 金额, 折后 FROM 销售详情 WHERE ID = ?"), {lineId});
    if (!line.ok() || line.isPastLast()) return QString();
    return QStringLiteral("%1 × %2 @ %3 = %4（折后 %5）")
        .arg(line.text(QStringLiteral("名称")), line.text(QStringLiteral("数量")), line.text(QStringLiteral("单价")),
             line.text(QStringLiteral("金额")), line.text(QStringLiteral("折后")));
}

std::optional<SalesBook::Totals> SalesBook::receiptTotals(qint64 receipt) {
    RecordSet row = db_.query(QStringLiteral("SELECT 数量, 金额 FROM 销售记录 WHERE ID = ?"), {receipt});
    if (row.isPastLast()) return std::nullopt;
    return Totals{row.text(QStringLiteral("数量")), row.text(QStringLiteral("金额"))};
}

std::optional<QList<SalesBook::StoredLine>> SalesBook::receiptLines(qint64 receipt) {
    RecordSet rows = db_.query(QStringLiteral("SELECT * FROM 销售详情 WHERE 关联 = ? ORDER BY ID"), {receipt});
    if (!rows.ok()) return std::nullopt;
    QList<StoredLine> lines;
    for (; !rows.isPastLast(); rows.next()) {
        lines.append({rows.integer(QStringLiteral("ID")),
                      {rows.text(QStringLiteral("名称")), rows.text(QStringLiteral("数量")),
                       rows.text(QStringLiteral("单价")), rows.text(QStringLiteral("金额")),
                       rows.text(QStringLiteral("折后")), rows.text(QStringLiteral("备注"))}});
    }
    return lines;
}

std::optional<QList<SalesBook::Payment>> SalesBook::payments(qint64 receipt) {
    RecordSet rows = db_.query(QStringLiteral("SELECT 方式, 金额 FROM 付款明细 WHERE 关联 = ? ORDER BY ID"), {receipt});
    if (!rows.ok()) return std::nullopt;
    QList<Payment> paid;
    for (; !rows.isPastLast(); rows.next()) paid.append({rows.text(QStringLiteral("方式")), rows.text(QStringLiteral("金额"))});
    return paid;
}

QString SalesBook::lineNote(qint64 lineId) {
    return db_.query(QStringLiteral("SELECT 备注 FROM 销售详情 WHERE ID = ?"), {lineId}).text(QStringLiteral("备注"));
}

qint64 SalesBook::addLine(qint64 receipt, const Line& line) {
    Transaction transaction = db_.transaction();
    if (!transaction.isActive() || !insertLine(receipt, line)) return 0;
    const qint64 id = db_.lastInsertId();
    // The ID comes from lastInsertId right after insertLine. Recompute, journal and commit must
    // all succeed, or 0 is returned.
    return recomputeTotals(receipt) && journalCorrection(receipt, QString(), describeLine(id)) && transaction.commit() ? id : 0;
}

bool SalesBook::changeLine(qint64 receipt, qint64 lineId, const Line& line) {
    Transaction transaction = db_.transaction();
    if (!transaction.isActive()) return false;
    const QString before = describeLine(lineId);
    // Matching on both the line ID and the receipt, and requiring exactly one changed row, refuses
    // a line that belongs to another receipt or is already gone, before the totals are touched.
    return db_.execute(QStringLiteral("UPDATE 销售详情 SET 名称 = ?, 数量 = ?, 单价 = ?, 金额 = ?, 折后 = ?, 备注 = ? "
                                      "WHERE ID = ? AND 关联 = ?"),
                       {line.name, line.quantity, line.price, line.amount, line.discounted, noteValue(line.note),
                        lineId, receipt}) &&
           db_.changedRows() == 1 && recomputeTotals(receipt) &&
           journalCorrection(receipt, before, describeLine(lineId)) && transaction.commit();
}

bool SalesBook::removeLine(qint64 receipt, qint64 lineId) {
    Transaction transaction = db_.transaction();
    if (!transaction.isActive()) return false;
    const QString before = describeLine(lineId);
    // The same two-key match and single-row check as changeLine, so removing a line of another
    // receipt fails without recomputing.
    return db_.execute(QStringLiteral("DELETE FROM 销售详情 WHERE ID = ? AND 关联 = ?"), {lineId, receipt}) &&
           db_.changedRows() == 1 && recomputeTotals(receipt) && journalCorrection(receipt, before, QString()) &&
           transaction.commit();
}

// A failed number lookup still journals the correction, with an empty number beside the ID.
bool SalesBook::journalCorrection(qint64 receipt, const QString& before, const QString& after) {
    RecordSet sale = db_.query(QStringLiteral("SELECT 销售票号 FROM 销售记录 WHERE ID = ?"), {receipt});
    const QString number = sale.ok() ? sale.text(QStringLiteral("销售票号")) : QString();
    return Journal(db_).append(Journal::Kind::SaleCorrected, QStringLiteral("修改销售记录 %1（ID=%2）").arg(number).arg(receipt),
                               before, after);
}

bool SalesBook::insertLine(qint64 receipt, const Line& line) {
    return db_.execute(QStringLiteral("INSERT INTO 销售详情 (关联, 名称, 数量, 单价, 金额, 折后, 备注) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {receipt, line.name, line.quantity, line.price, line.amount, line.discounted,
                        noteValue(line.note)});
}

// Totals are rebuilt from every remaining line rather than adjusted by the change. Lines of
// quantity 2 and 1 with amounts 7.00 and 3.50 give 3 and 10.50; a receipt left with no lines gets
// sums of 0.
bool SalesBook::recomputeTotals(qint64 receipt) {
    RecordSet lines = db_.query(QStringLiteral("SELECT 数量, 金额 FROM 销售详情 WHERE 关联 = ? ORDER BY ID"), {receipt});
    if (!lines.ok()) return false;
    double quantity = 0;
    double amount = 0;
    for (; !lines.isPastLast(); lines.next()) {
        quantity += numberOf(lines.text(QStringLiteral("数量")));
        amount += numberOf(lines.text(QStringLiteral("金额")));
    }
    return db_.execute(QStringLiteral("UPDATE 销售记录 SET 数量 = ?, 金额 = ? WHERE ID = ?"),
                       {numberText(quantity), moneyText(amount), receipt});
}
