#pragma once

#include <QString>

#include "store/RecordSet.h"

// Stored receipts read forward only, one at a time, so a list of hundreds of thousands of sales
// is never held twice. It stands on the first receipt right after the search.
class SaleListing {
public:
    explicit SaleListing(RecordSet records);

    // False when the search itself failed.
    bool ok() const { return records_.ok(); }
    bool isPastLast() const { return records_.isPastLast(); }
    void next() { records_.next(); }

    qint64 id() const;
    QString receiptNumber() const { return records_.text(number_); }
    // As stored: YYYY-MM-DD HH:MM:SS.
    QString storedTime() const { return records_.text(time_); }
    QString quantity() const { return records_.text(quantity_); }
    QString amount() const { return records_.text(amount_); }
    QString cashier() const { return records_.text(cashier_); }
    QString note() const { return records_.text(note_); }
    // What the customer was charged after discount, summed over the sale's payments; empty for a
    // sale stored before payments were kept.
    QString charged() const { return records_.text(charged_); }

private:
    RecordSet records_;
    // Looked up once, read by position on every row.
    int id_;
    int number_;
    int time_;
    int quantity_;
    int amount_;
    int cashier_;
    int note_;
    int charged_;
};
