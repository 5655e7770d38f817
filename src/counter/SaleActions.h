#pragma once

#include <QObject>
#include <QString>

#include "counter/HeldSales.h"
#include "store/CurrentUser.h"
#include "store/SalesBook.h"

class Database;
class PaymentPanel;
class Platform;
class QWidget;
class SaleLines;
class SaleSaver;
struct MainWindowUi;

// What the counter does with the sale on screen as a whole: 整单取消 (dropped after a question),
// 挂单 (parked in the till's folder) and 取单 (a parked one back), 分开付款 (the amount due shared
// over several payment methods), and 退货 (goods of a stored sale taken back, by its number).
class SaleActions : public QObject {
    Q_OBJECT
public:
    // dataDirectory: the till's folder, where parked sales and korvane.ini are kept.
    SaleActions(Platform& platform, Database& db, const MainWindowUi& ui, SaleLines& lines, PaymentPanel& payment,
                SaleSaver& saver, QString dataDirectory, QWidget* window);

    void cancelSale();
    void holdSale();
    void recallSale();
    void splitPayment();
    void returnGoods(const CurrentUser& user);
    // The counter empty, ready for the next customer.
    void clearCounter();
    // A split no longer fits once the lines change: the payment on screen is as before it.
    void dropSplit();
    // After a sale is stored: the payment text as before a split.
    void saleStored(bool wasSplit);

private:
    void takeSplit(const QList<SalesBook::Payment>& parts);
    void bringBack(HeldSales& held, const HeldSales::Sale& sale);

    Platform& platform_;
    Database& db_;
    const MainWindowUi& ui_;
    SaleLines& lines_;
    PaymentPanel& payment_;
    SaleSaver& saver_;
    QString dataDirectory_;
    QWidget* window_;
    // The payment text on screen before the sale was split, given back when the split is dropped.
    QString paymentBeforeSplit_;
};
