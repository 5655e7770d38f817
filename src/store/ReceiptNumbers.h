#pragma once

#include <QString>

#include <optional>

class Database;

// What receipt numbering reads of the sales: the last stored number. The numbering format is a
// shop setting (ShopSettings).
class ReceiptNumbers {
public:
    explicit ReceiptNumbers(Database& db) : db_(db) {}

    // The number of the last stored sale; empty when there is none, none when the query failed.
    std::optional<QString> lastReceiptNumber();

private:
    Database& db_;
};
