#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class Database;
class Prompter;
class ProductTypeAhead;
class SaleLines;
struct MainWindowUi;

// A barcode scanner types like a keyboard, only much faster: a burst of digits into the name box
// and Enter. Such a burst adds exactly one line — the product with that barcode, else the one
// whose name begins with the code — whatever the type-ahead completed meanwhile; a code with a
// wrong check digit or that no product has adds nothing and says so.
class BarcodeScan : public QObject {
    Q_OBJECT
public:
    BarcodeScan(Database& db, Prompter& prompter, const MainWindowUi& ui, ProductTypeAhead& typeAhead, SaleLines& lines,
                QObject* parent = nullptr);

    // The check digit of an EAN-8, UPC-A or EAN-13 code is right; other lengths have none to check.
    static bool checkDigitValid(const QString& code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void digitArrived(const QString& digits);
    bool isScan() const;
    void addScanned(const QString& code);

    Database& db_;
    Prompter& prompter_;
    const MainWindowUi& ui_;
    ProductTypeAhead& typeAhead_;
    SaleLines& lines_;
    QString burst_;
    QElapsedTimer sinceLastDigit_;
    bool steady_ = false;
};
