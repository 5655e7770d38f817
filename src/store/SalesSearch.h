#pragma once

#include <QDateTime>
#include <QString>

#include "store/SaleListing.h"
#include "store/SalesQueryConditions.h"

class Database;

// Finding stored sales: today's, by receipt number, by the query dialog's conditions.
class SalesSearch {
public:
    explicit SalesSearch(Database& db) : db_(db) {}

    // Today's sales up to now, newest first.
    SaleListing todaysSales(const QDateTime& now);
    // Receipts whose number contains the fragment, taken literally (% and _ included); one query.
    SaleListing salesWithNumberContaining(const QString& fragment);
    // Sales from 00:00:00 of the first date to 23:59:59 of the second. Fuzzy: any checked condition
    // contains its text (the amount in money form); exact: every checked condition equals it.
    SaleListing salesMatching(const SalesQueryConditions& conditions);
    // The same rows, read as suits a range holding most of the sales (wideRange) or not.
    SaleListing salesMatching(const SalesQueryConditions& conditions, bool wideRange);
    // Whether the range of the conditions likely holds more than half of the stored sales.
    bool rangeHoldsMostSales(const SalesQueryConditions& conditions);

private:
    QString listedReceipts() const;

    Database& db_;
};
