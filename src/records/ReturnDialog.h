#pragma once

#include <QDialog>

#include "receipt/ReceiptContent.h"
#include "store/CurrentUser.h"
#include "store/PrintOptions.h"
#include "store/SaleReturns.h"

class Database;
class DropDownEdit;
class Platform;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// 退货: goods of a stored sale taken back. The sale is found by its receipt number (typed or
// scanned at the counter) or given by the records window; the cashier enters how many of each
// product come back and how the money goes back. The return is stored, its receipt printed and,
// for cash, the drawer opened.
class ReturnDialog : public QDialog {
    Q_OBJECT
public:
    // dataDirectory: the till's folder (its korvane.ini: the till's name, printer and drawer).
    ReturnDialog(Platform& platform, Database& db, CurrentUser user, QString dataDirectory, QWidget* parent = nullptr);

    // Whether this user may take goods back; when not (or unreadable), says so over `owner`.
    static bool mayTakeReturns(Platform& platform, Database& db, const CurrentUser& user, QWidget* owner);

    // Shows what may still be returned of the sale; false (said to the user) when it cannot be.
    bool showSale(qint64 receipt);
    // Finds the sale by the number in the number box.
    bool findSale();
    // What the entered quantities give back, as shown.
    QString refundShown() const;
    // The receipt number of the sale shown.
    QString originalNumber() const { return original_.receiptNumber; }

signals:
    // A return was stored.
    void returned(qint64 id);

private:
    void showRefund();
    // The quantities entered; false (said to the user) when one is not a number.
    bool wanted(QList<SaleReturns::Wanted>* items, QString* problem) const;
    void confirmReturn();
    void printRefund(const SaleReturns::Stored& stored);
    void openDrawerForCash();

    Platform& platform_;
    Database& db_;
    CurrentUser user_;
    QString dataDirectory_;
    PrintOptions printOptions_;
    ReceiptContent refundReceipt_;
    SaleReturns::Original original_;
    QLineEdit* number_;
    QLabel* saleInfo_;
    QTableWidget* table_;
    DropDownEdit* method_;
    QLineEdit* note_;
    QLabel* refund_;
    QPushButton* confirm_;
};
