#pragma once

#include <QString>

#include <optional>

class Database;

// What receipt numbering reads: the shop's numbering format and the last stored number. Each read
// gives none when its query failed.
class ReceiptNumbers {
public:
    explicit ReceiptNumbers(Database& db) : db_(db) {}

    // 全局单号格式: 1 the shop's own prefix, 2 the date.
    std::optional<int> formatMode();
    // The shop's own prefix.
    std::optional<QString> customPrefix();
    // The number of the last stored sale; empty when there is none.
    std::optional<QString> lastReceiptNumber();

private:
    std::optional<QString> read(const QString& sql, const QString& column);

    Database& db_;
};
