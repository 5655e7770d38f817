#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Database;

// The stored sales: a receipt with its lines, kept, corrected and removed. Every change to a line
// recomputes the receipt's quantity and amount from its lines in the same transaction, so the two
// never disagree.
class SalesBook {
public:
    struct Line {
        QString name;
        QString quantity;
        QString price;       // money text
        QString amount;      // money text
        QString discounted;  // money text
        QString note;
    };
    struct StoredLine {
        qint64 id = 0;
        Line line;
    };
    // One payment method's part of what the customer was charged after discount.
    struct Payment {
        QString method;
        QString amount;  // money text
        bool operator==(const Payment& other) const { return method == other.method && amount == other.amount; }
    };
    struct Sale {
        QString receiptNumber;
        QDateTime time;
        QString quantity;
        QString amount;  // money text
        QString cashier;
        QString note;
        QList<Line> lines;
        // Where tills share the data: the sale's own key, so a retry after a lost reply finds it.
        QString key;
        // How it was paid; stored with it.
        QList<Payment> payments;
        // The till that stored it (empty: not known).
        QString till;
        // A return's original sale; 0 for a sale.
        qint64 original = 0;
    };
    struct Totals {
        QString quantity;
        QString amount;
    };

    explicit SalesBook(Database& db) : db_(db) {}

    // Amount and discounted amount as the counter computes them.
    static Line makeLine(const QString& name, const QString& quantity, const QString& price, bool discount,
                         const QString& rate, const QString& note);

    // The receipt and all its lines, or nothing. A sale whose key is stored already is not stored
    // again: it went in though the reply to its commit was lost.
    bool storeSale(const Sale& sale);
    // The receipt, its lines and payments, inside the caller's transaction; its ID, 0 on failure.
    qint64 insertSale(const Sale& sale);
    // The receipt and its lines.
    bool deleteSale(qint64 receipt);
    // None when there is no such receipt or it could not be read.
    std::optional<Totals> receiptTotals(qint64 receipt);
    // The receipt's lines in the order they were stored; none when they could not be read.
    std::optional<QList<StoredLine>> receiptLines(qint64 receipt);
    // How a stored sale was paid, in the order the parts were given; empty for a sale stored
    // before payments were kept (shown as unrecordedPayment()). None when it could not be read.
    std::optional<QList<Payment>> payments(qint64 receipt);
    static QString unrecordedPayment() { return QStringLiteral("未记录"); }
    // The stored note of one line; empty when it has none.
    QString lineNote(qint64 lineId);

    // The new line's ID, 0 on failure.
    qint64 addLine(qint64 receipt, const Line& line);
    bool changeLine(qint64 receipt, qint64 lineId, const Line& line);
    bool removeLine(qint64 receipt, qint64 lineId);

    // The sale and its lines, and one line, as the journal keeps them.
    QString describeSale(qint64 receipt);
    QString describeLine(qint64 lineId);

private:
    bool journalCorrection(qint64 receipt, const QString& before, const QString& after);
    bool insertLine(qint64 receipt, const Line& line);
    bool recomputeTotals(qint64 receipt);

    Database& db_;
};
