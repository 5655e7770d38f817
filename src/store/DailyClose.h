#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Database;

// The day's takings for closing the drawer (日结): what was sold and given back, how it was paid,
// what the drawer should hold; and each close as it was counted, kept so it can be read again.
// Money is added up in whole cents.
class DailyClose {
public:
    // Empty till or cashier: all of them.
    struct Scope {
        QDate day;
        QString till;
        QString cashier;
    };
    struct MethodTotal {
        QString method;
        QString amount;  // money text: taken less paid back
    };
    struct CashierTotal {
        QString cashier;
        int sales = 0;
        int returns = 0;
        QString net;  // money text
    };
    struct Figures {
        int sales = 0;
        int returns = 0;
        QString beforeDiscount;  // the sales' totals before discount
        QString discounts;       // what the discounts took off them
        QString charged;         // what the customers paid for the sales
        QString refunds;         // what returns paid back (above 0)
        QString net;             // charged less refunds
        QString cash;            // cash taken less cash paid back
        QList<MethodTotal> byMethod;    // by method name
        QList<CashierTotal> byCashier;  // by cashier name
    };
    struct Record {
        Scope scope;
        QString cashFloat;  // money texts
        QString expected;
        QString counted;
        QString difference;
        QString closedBy;
        QString closedAt;  // stored date-time text
    };

    explicit DailyClose(Database& db) : db_(db) {}

    static QString cashMethod() { return QStringLiteral("现金"); }
    // float + cash taken − cash paid back.
    static QString expectedCash(const QString& cashFloat, const Figures& figures);
    // counted − expected: above 0 the drawer holds more than it should.
    static QString difference(const QString& counted, const QString& expected);

    // The day's figures, every sale read as of one moment. None with problem() set on failure.
    std::optional<Figures> figures(const Scope& scope);
    // The tills that stored sales that day, in name order.
    std::optional<QStringList> tills(const QDate& day);
    // The close kept for exactly this scope; an empty closedBy when there is none.
    std::optional<Record> recorded(const Scope& scope);
    // The float of this till's last close, the usual float of the next day; empty when none.
    QString lastFloat(const QString& till);
    // Keeps the close. Refused with problem() set when this scope's day is closed already (by
    // another till at the same moment, too).
    bool record(const Record& close);

    QString problem() const { return problem_; }

private:
    // " AND …" for the scope, its values appended to `values`.
    QString scopeCondition(const Scope& scope, QVariantList& values) const;
    bool readFailed();

    Database& db_;
    QString problem_;
};
