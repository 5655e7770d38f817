/*
 * Finds the last receipt number the counter issued and reserves numbers so tills sharing a server
 * never hand out the same one. claim acts only on engines that keep sale keys. Under the sales
 * lock, in one transaction, it returns the number already tied to the sale's key. Otherwise it
 * steps from the wanted number with `next` until the number is used neither by a stored sale nor
 * by another key's pending reservation, then records it against the key.
 */
#include "store/ReceiptNumbers.h"

#include "store/Database.h"
#include "store/Transaction.h"

std::optional<QString> ReceiptNumbers::lastReceiptNumber() {
    // Returns are numbered after their original sale and never lead the counter's numbering.
    RecordSet rows = db_.query(QStringLiteral("SELECT 销售票号 FROM 销售记录 WHERE 原单 IS NULL AND 销售票号 NOT LIKE ? "
                                              "ORDER BY ID DESC LIMIT 1"),
                               {QStringLiteral("%-退%")});
    if (!rows.ok()) return std::nullopt;
    return rows.text(QStringLiteral("销售票号"));
}

std::optional<QString> ReceiptNumbers::claim(const QString& saleKey, const QString& wanted,
                                             const std::function<QString(const QString&)>& next) {
    // Engines that keep no sale keys, or an empty wanted number, get the wanted number back with
    // nothing reserved.
    if (!db_.engine().keepsSaleKeys() || wanted.isEmpty()) return wanted;
    Transaction transaction = db_.transaction();
    // The lock is taken inside the transaction, so concurrent claims wait for each other until
    // commit.
    if (!transaction.isActive() || !db_.query(db_.engine().salesLockStatement()).ok()) return std::nullopt;
    RecordSet own = db_.query(QStringLiteral("SELECT 销售票号, sale FROM korvane_sale_keys WHERE sale_key = ?"), {saleKey});
    if (!own.ok()) return std::nullopt;
    // A key whose sale is already stored keeps its number, so claiming again for the same sale
    // returns the same receipt number.
    if (!own.isPastLast() && !own.text(QStringLiteral("sale")).isEmpty()) return own.text(QStringLiteral("销售票号"));
    QString number = wanted;
    // Each step moves past one number taken meanwhile; more than a day's sales is a loop.
    for (int step = 0;; ++step) {
        RecordSet taken = db_.query(QStringLiteral("SELECT EXISTS (SELECT 1 FROM 销售记录 WHERE 销售票号 = ?) OR "
                                                   "EXISTS (SELECT 1 FROM korvane_sale_keys WHERE 销售票号 = ? "
                                                   "AND sale IS NULL AND sale_key <> ?) AS taken"),
                                    {number, number, saleKey});
        if (!taken.ok()) return std::nullopt;
        if (!taken.value(QStringLiteral("taken")).toBool()) break;
        const QString following = next(number);
        // Claiming stops when `next` returns an empty text or the same number, which would loop,
        // or after more than 100000 steps.
        if (step > 100000 || following == number || following.isEmpty()) return std::nullopt;
        number = following;
    }
    // The upsert replaces any earlier pending number held by this key.
    if (!db_.execute(QStringLiteral("INSERT INTO korvane_sale_keys (sale_key, 销售票号) VALUES (?, ?) "
                                    "ON CONFLICT (sale_key) DO UPDATE SET 销售票号 = EXCLUDED.销售票号"),
                     {saleKey, number}) ||
        !transaction.commit())
        return std::nullopt;
    return number;
}
