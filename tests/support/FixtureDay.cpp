/*
 * Stores the hand-worked fixture day: line and sale turn UTF-8 literals into SalesBook records,
 * and storeDay stores five sales through SalesBook, then one return through SaleReturns. The
 * return has to come after the sales, because it finds sale A by its receipt number. Every step
 * stops at the first failure, leaves the rows already stored in place and reports through
 * *problem.
 */
#include "FixtureDay.h"

#include "store/SaleReturns.h"

namespace fixture {

SalesBook::Line line(const char* name, const char* quantity, const char* price, const char* amount,
                     const char* discounted) {
    // The sixth field of the line is always left empty.
    return {QString::fromUtf8(name),   QString::fromUtf8(quantity),   QString::fromUtf8(price),
            QString::fromUtf8(amount), QString::fromUtf8(discounted), QString()};
}

// The totals are taken as given, not derived from the lines, so they must agree by hand: A is 2 ×
// 15.00 + 5.50 = 35.50.
SalesBook::Sale sale(const char* number, QTime time, const char* cashier, const char* till,
                     const QString& quantity, const QString& amount, QList<SalesBook::Line> lines,
                     QList<SalesBook::Payment> payments, QDate on) {
    SalesBook::Sale made;
    made.receiptNumber = QString::fromUtf8(number);
    made.time = QDateTime(on, time);
    made.quantity = quantity;
    made.amount = amount;
    made.cashier = QString::fromUtf8(cashier);
    made.till = QString::fromUtf8(till);
    made.lines = std::move(lines);
    made.payments = std::move(payments);
    return made;
}

// problem is written without a check, so it must not be null when a step can fail.
qint64 storeDay(Database& db, QString* problem) {
    SalesBook book(db);
    const QList<SalesBook::Sale> sales{
        sale("2612120000001", QTime(9, 0), "甲", "一号机", "3", "35.50",
             {line("打印机", "2", "15.00", "30.00", "27.00"), line("电源线", "1", "5.50", "5.50", "4.95")},
             {{"现金", "31.95"}}),
        sale("2612120000002", QTime(12, 30), "乙", "二号机", "3", "36.00",
             {line("墨盒", "3", "12.00", "36.00", "36.00")}, {{"现金", "10.00"}, {"微信", "26.00"}}),
        sale("2612120000003", QTime(23, 59, 59), "甲", "", "1", "8.80",
             {line("纸", "1", "8.80", "8.80", "8.80")}, {}),
        sale("2612110000009", QTime(23, 59, 59), "甲", "一号机", "1", "99.00",
             {line("纸", "1", "99.00", "99.00", "99.00")}, {{"现金", "99.00"}}, day.addDays(-1)),
        sale("2612130000001", QTime(0, 0, 0), "甲", "一号机", "1", "77.00",
             {line("纸", "1", "77.00", "77.00", "77.00")}, {{"现金", "77.00"}}, day.addDays(1)),
    };
    for (const SalesBook::Sale& one : sales) {
        if (!book.storeSale(one)) {
            *problem = QStringLiteral("sale %1 was not stored").arg(one.receiptNumber);
            return 0;
        }
    }
    SaleReturns returns(db);
    // A missing receipt becomes 0, the same value storeDay returns on failure.
    const qint64 saleA = returns.findReceipt(QStringLiteral("2612120000001")).value_or(0);
    if (saleA == 0) {
        *problem = QStringLiteral("sale A is not found");
        return 0;
    }
    // One printer back from A at list price 15.00; A's line was discounted from 30.00 to 27.00, so
    // one unit is 13.50.
    const auto back = returns.storeReturn({saleA,
                                           {{QStringLiteral("打印机"), QStringLiteral("15.00"), 1}},
                                           QStringLiteral("现金"),
                                           QDateTime(day, QTime(15, 0)),
                                           QStringLiteral("甲"),
                                           QStringLiteral("一号机"),
                                           QString()});
    // Any other refund is a failure that reports the refund given; a null result reports
    // SaleReturns' own problem.
    if (!back || back->refund != QStringLiteral("13.50")) {
        *problem = back ? QStringLiteral("the return gave back ") + back->refund : returns.problem();
        return 0;
    }
    return saleA;
}

}  // namespace fixture
