#pragma once

#include <QObject>
#include <QString>

class Database;
class Prompter;
class QTimer;
class SaleLines;
struct MainWindowUi;

// Discount rate, payment method, amount received and change, and the editable sale time.
class PaymentPanel : public QObject {
    Q_OBJECT
public:
    PaymentPanel(Database& db, Prompter& prompter, const MainWindowUi& ui, const SaleLines& lines,
                 QObject* parent = nullptr);

    // The program writes the amount received; the change follows at once.
    void writeReceived(const QString& money);
    void computeChange();
    // Computes a change still waiting for the cashier's typing to settle, so printing and
    // saving never use a stale one.
    void settleChange();
    // After a sale went out: the next customer's amount starts empty.
    void clearPayment();
    // A split payment: change and shortfall count against the cash part only.
    void setCashDue(const QString& cash) { cashDue_ = cash; }
    void clearCashDue() { cashDue_.clear(); }
    // What the amount received lacks of the discounted total, as money text; empty when it is enough.
    QString shortfall() const;

private:
    void discountSwitched(bool on);
    void paymentSwitched(bool on);
    void paymentPicked(int index);
    void quickAmountPicked(int index);
    void quickAmountWheel(int direction);
    void timeEditingSwitched(bool on);

    Database& db_;
    Prompter& prompter_;
    const MainWindowUi& ui_;
    const SaleLines& lines_;
    QTimer* changeDelay_;
    // The cash part of a split payment; empty when the sale is paid by one method.
    QString cashDue_;
};
