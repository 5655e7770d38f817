#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Database;

// Figures over the stored sales for the shop's owner.
class SalesReports {
public:
    struct BestSeller {
        QString name;
        QString quantity;  // sum of the lines' quantities
        QString takings;   // money text: sum of the lines after discount
    };

    explicit SalesReports(Database& db) : db_(db) {}

    // Every product sold from 00:00:00 of `from` to 23:59:59 of `to`, most sold first (then the
    // larger takings, then the name); returns count with their negative lines. None when the query failed.
    std::optional<QList<BestSeller>> bestSellers(const QDate& from, const QDate& to);

private:
    Database& db_;
};
