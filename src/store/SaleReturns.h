#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include "store/CurrentUser.h"
#include "store/SalesBook.h"

class Database;

// Goods taken back: a return is a sale of its own, numbered after the original (“<number>-退1”),
// with negative quantities and amounts, tied to the original sale and paid back by one method.
// What was sold of a product at a price, less what earlier returns took back, is what may still
// be returned; the check and the store happen under the sales lock, so two tills returning the
// same receipt at once cannot both take the last piece.
class SaleReturns {
public:
    // One product at one price on the original sale, its lines added up.
    struct Item {
        QString name;
        QString price;       // money text
        double sold = 0;     // quantity sold
        double returned = 0; // quantity taken back by earlier returns
        double charged = 0;  // after discount, what the customer paid for `sold`
        double refunded = 0; // what earlier returns paid back
        double returnable() const { return sold - returned; }
    };
    struct Original {
        qint64 id = 0;
        QString receiptNumber;
        QString time;  // stored form
        QString cashier;
        QList<Item> items;
    };
    struct Wanted {
        QString name;
        QString price;
        double quantity = 0;
    };
    struct Request {
        qint64 original = 0;
        QList<Wanted> items;  // quantities above 0
        QString method;       // how the money goes back
        QDateTime time;
        QString cashier;
        QString till;
        QString note;
    };
    struct Stored {
        qint64 id = 0;
        SalesBook::Sale sale;  // as stored: negative quantities and amounts
        QString refund;        // money text, above 0: what the customer gets back
    };

    explicit SaleReturns(Database& db) : db_(db) {}

    // What `quantity` of the item gives back: its share of what was charged, and for the last
    // pieces exactly what is left, so returns never drift from the sale by a cent.
    static double refundFor(const Item& item, double quantity);
    // A stored sale is a return when it names an original, or, its original deleted, by its
    // negative quantity.
    static bool isReturn(const QString& original, const QString& quantity);
    // Administrators always; cashiers when the shop allows it. None when the setting could not be read.
    std::optional<bool> allowedFor(const CurrentUser& user);

    // The newest sale stored under this number; 0 when there is none; none when the query failed.
    std::optional<qint64> findReceipt(const QString& number);
    // The sale with what may still be returned of it. None with problem() set when it cannot be
    // returned (no such sale, itself a return, read failed).
    std::optional<Original> original(qint64 receipt);
    // Stores the return; none with problem() set when refused (more than may be returned, nothing
    // chosen, the original gone or itself a return) or when the store failed.
    std::optional<Stored> storeReturn(const Request& request);

    // Plain Chinese, for the user.
    QString problem() const { return problem_; }

private:
    std::optional<Original> read(qint64 receipt);
    bool fail(const QString& problem);

    Database& db_;
    QString problem_;
};
