#pragma once

#include <QString>

#include <functional>
#include <optional>

class Database;

// What receipt numbering reads of the sales: the last stored number. The numbering format is a
// shop setting (ShopSettings).
class ReceiptNumbers {
public:
    explicit ReceiptNumbers(Database& db) : db_(db) {}

    // The number of the last stored sale, returns aside; empty when there is none, none when the
    // query failed.
    std::optional<QString> lastReceiptNumber();

    // The number the sale with this key goes out under: `wanted` unless another till stored or
    // claimed it, else the first free one `next` leads to; kept for the key so no other till
    // takes it before the sale is stored. The stored number when the key's sale is stored
    // already. Where one program holds the data, `wanted` as it is. None when the claim failed.
    std::optional<QString> claim(const QString& saleKey, const QString& wanted,
                                 const std::function<QString(const QString& taken)>& next);

private:
    Database& db_;
};
