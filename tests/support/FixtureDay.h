#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include "store/SalesBook.h"

class Database;

// A day of takings worked out by hand, 2026-12-12, for the daily close on either engine:
//   A 09:00 甲 一号机: 2 × 15.00 + 1 × 5.50 = 35.50 at 10% off → 31.95, cash;
//   B 12:30 乙 二号机: 3 × 12.00 = 36.00, 10.00 cash + 26.00 微信;
//   C 23:59:59 甲, no till: 8.80, stored before payments were kept;
//   15:00 甲 一号机 returns one printer of A: 13.50 back in cash;
// and one sale the day before and one the day after, which count for nothing.
namespace fixture {

inline const QDate day(2026, 12, 12);

SalesBook::Line line(const char* name, const char* quantity, const char* price, const char* amount,
                     const char* discounted);
SalesBook::Sale sale(const char* number, QTime time, const char* cashier, const char* till,
                     const QString& quantity, const QString& amount, QList<SalesBook::Line> lines,
                     QList<SalesBook::Payment> payments, QDate on = day);

// Stores the day; the ID of sale A, or 0 with *problem saying what failed.
qint64 storeDay(Database& db, QString* problem);

}  // namespace fixture
