#pragma once

#include <QDate>
#include <QString>

// What the query dialog asks for. Only checked conditions take part.
struct SalesQueryConditions {
    QDate from;
    QDate to;
    bool useQuantity = false;
    QString quantity;
    bool useAmount = false;
    QString amount;
    bool useCashier = false;
    QString cashier;
    bool exact = false;
};
