#pragma once

#include <QObject>
#include <functional>

#include "store/SalesBook.h"

class Clock;
class Database;
class Prompter;
class ReceiptNumbering;
class SaleLines;
struct MainWindowUi;

// Stores the sale on screen: the receipt and each of its lines, all or nothing.
class SaleSaver : public QObject {
    Q_OBJECT
public:
    SaleSaver(Database& db, Prompter& prompter, Clock& clock, const MainWindowUi& ui, SaleLines& lines,
              ReceiptNumbering& numbering, std::function<bool()> saveSalesRecords, QObject* parent = nullptr);

    // True when the sale went out (stored, or cleared because the shop keeps no records).
    bool saveSale();
    // Before the sale is printed: its number made its own among every till's. False, with the
    // reason shown, when that failed; nothing is printed then.
    bool claimNumber();
    // The sale is paid in parts (分开付款) rather than whole by the method on screen.
    void setSplit(const QList<SalesBook::Payment>& parts) { split_ = parts; }
    void clearSplit() { split_.clear(); }
    bool isSplit() const { return !split_.isEmpty(); }
    const QList<SalesBook::Payment>& split() const { return split_; }
    // The till's name, stored with each sale.
    void setTill(const QString& till) { till_ = till; }
    const QString& till() const { return till_; }

private:
    bool storeSale(const QString& number);
    bool claim(const QString& number);
    QString failureText() const;

    Database& db_;
    Prompter& prompter_;
    Clock& clock_;
    const MainWindowUi& ui_;
    SaleLines& lines_;
    ReceiptNumbering& numbering_;
    std::function<bool()> saveSalesRecords_;
    // The sale on screen's own key; a new one once it is stored.
    QString key_;
    QList<SalesBook::Payment> split_;
    QString till_;
};
