#pragma once

#include <QMainWindow>

#include "counter/MainWindowUi.h"
#include "receipt/ReceiptContent.h"
#include "store/CurrentUser.h"
#include "store/PrintOptions.h"
#include "store/SalesBook.h"

enum class ShopSetting;
class AutomaticBackups;
class CustomerChoosers;
class Database;
class QDialog;
class NumberFormatDialog;
class PaymentPanel;
class Platform;
class ProductTypeAhead;
class ReceiptOutput;
class ReceiptNumbering;
class SaleLines;
class SaleActions;
class SaleSaver;
class SettingsWindow;

// The sales counter. Opened after a login; closing it backs the data up and ends the program.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // dataDirectory: the till's folder (its korvane.ini); empty: the local database file's folder.
    MainWindow(Platform& platform, Database& db, CurrentUser user, QWidget* parent = nullptr,
               QString dataDirectory = QString());
    ~MainWindow() override;

    // Reads the permission, the settings and the lists; run once right after the window shows.
    void openCounter();

    const CurrentUser& currentUser() const { return user_; }
    const PrintOptions& printOptions() const { return printOptions_; }
    // The settings and logo windows change these; the next receipt follows them.
    PrintOptions& printOptions() { return printOptions_; }
    bool saveSalesRecords() const { return saveSalesRecords_; }
    const MainWindowUi& ui() const { return ui_; }

    SaleLines& saleLines() { return *lines_; }
    PaymentPanel& payment() { return *payment_; }
    ReceiptNumbering& receiptNumbering() { return *numbering_; }
    // 仅保存小票: stores the sale on screen, after asking when the amount received falls short.
    bool saveSale();
    ReceiptOutput& receipts() { return *receipts_; }
    // The numbering format, window-modal over `owner` (the settings window), deleted on close.
    NumberFormatDialog* openNumberFormatDialog(QWidget* owner);
    // The settings window (软件设置), window-modal, deleted on close.
    SettingsWindow* openSettings();

signals:
    void closed();
    // The data were replaced by a new database: the program should start again on it.
    void restartRequested();
    // The counter's Enter and F5 keys, delivered only while this window is active.
    void enterPressed();
    void f5Pressed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Stores the sale without asking (printing asked before the receipt went out) and readies
    // the counter for the next customer.
    bool storeSale();
    void readShopOptions();
    // 日结: the day's takings and the drawer's count.
    void openDailyClose();
    // 操作日志: administrators only.
    void openJournal();
    // 打开钱箱 (F8): a pulse to the drawer on the till's receipt printer.
    void openCashDrawer();
    // After a sale paid in cash is stored, where the till's settings say so.
    void openDrawerAfterCash();
    // The till's own data onto a server; the program then starts again on it.
    void migrateToServer(QWidget* owner);
    void followOtherTill(const QString& table);
    // True when the amount received covers the sale or the cashier keeps the shortfall.
    bool shortfallAccepted();
    void enterInCounter();
    void showClock();
    void applyOption(ShopSetting setting, QCheckBox* box, const QList<QWidget*>& controls);
    void startFirstInstalled(const QStringList& programs, const QString& missingMessage);
    void showAbout();
    void openSalesRecords();
    ReceiptContent receiptContent();
    void openPaymentMethods();
    // Window-modal over its parent, deleted when closed.
    static void openDialog(QDialog* dialog);
    void openCustomers();

    Platform& platform_;
    Database& db_;
    CurrentUser user_;
    PrintOptions printOptions_;
    bool saveSalesRecords_ = true;
    MainWindowUi ui_{};
    ProductTypeAhead* typeAhead_ = nullptr;
    SaleLines* lines_ = nullptr;
    PaymentPanel* payment_ = nullptr;
    ReceiptNumbering* numbering_ = nullptr;
    bool followingOtherTills_ = false;
    QString dataDirectory_;
    SaleSaver* saver_ = nullptr;
    SaleActions* actions_ = nullptr;
    ReceiptOutput* receipts_ = nullptr;
    CustomerChoosers* customers_ = nullptr;
    AutomaticBackups* backups_ = nullptr;
};
