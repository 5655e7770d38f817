#pragma once

#include <QDialog>
#include <QString>

#include "counter/HeldSales.h"

class Prompter;
class QTreeView;
class ReportListModel;

// 取单: this till's parked sales, oldest first; 取出 brings the chosen one back, 删除 drops one.
class HeldSalesDialog : public QDialog {
    Q_OBJECT
public:
    HeldSalesDialog(HeldSales& held, Prompter& prompter, QWidget* parent = nullptr);

    // The parked sale chosen with 取出; valid once the dialog was accepted.
    const HeldSales::Sale& chosen() const { return chosen_; }
    // False (with the reason told) when the parked sales could not be read.
    bool fill();
    bool isEmpty() const { return sales_.isEmpty(); }

private:
    void takeOut();
    void drop();
    int selectedRow() const;

    HeldSales& held_;
    Prompter& prompter_;
    QList<HeldSales::Sale> sales_;
    HeldSales::Sale chosen_;
    QTreeView* view_;
    ReportListModel* rows_;
};
