#pragma once

#include <QObject>
#include <functional>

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
};
