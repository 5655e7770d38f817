#pragma once

#include <QTest>

#include "store/Catalogue.h"
#include "store/Customers.h"
#include "store/Database.h"
#include "store/SalesBook.h"

// A morning's trade on a database that was new: three sales 2612110000001 … 003 (08:01 … 08:03),
// paid in cash, a product and a customer. Texts a statement could trip over included.
inline void tradeOneMorning(Database& db) {
    SalesBook book(db);
    for (int i = 1; i <= 3; ++i) {
        SalesBook::Sale sale;
        sale.receiptNumber = QStringLiteral("261211000000%1").arg(i);
        sale.time = QDateTime(QDate(2026, 12, 11), QTime(8, i));
        sale.quantity = QStringLiteral("2");
        sale.amount = QStringLiteral("16.00");
        sale.cashier = QStringLiteral("O'Brien");
        sale.lines.append({QStringLiteral("电源线"), QStringLiteral("2"), QStringLiteral("8.00"), QStringLiteral("16.00"),
                           QStringLiteral("16.00"), QString()});
        sale.payments.append({QStringLiteral("现金"), QStringLiteral("16.00")});
        QVERIFY2(book.storeSale(sale), qPrintable(db.problem()));
    }
    QVERIFY(Catalogue(db).add(QStringLiteral("50%_茶"), QStringLiteral("12.5")));
    QVERIFY(Customers(db).add(QStringLiteral("王五"), QStringLiteral("13900000000")));
}
