/*
 * Declares the customer dialog. The four button actions are public, and so are the selected row
 * and the list model. A private Listing records what the list shows, so the same list can be
 * filled again later.
 */
#pragma once

#include <QDialog>

#include "store/Customers.h"

class Database;
class Prompter;
class QCheckBox;
class QLineEdit;
class QTreeView;
class ReportListModel;

// The shop's customers: listed, added, changed, deleted and searched.
class CustomerWindow : public QDialog {
    Q_OBJECT
public:
    CustomerWindow(Database& db, Prompter& prompter, QWidget* parent = nullptr);

    void addCustomer();
    void modifyCustomer();
    void deleteCustomer();
    void findCustomers();

    // -1 when no row is selected.
    int selectedCustomerRow() const { return selectedRow_; }
    ReportListModel& list() const { return *rows_; }

private:
    // What the list shows: every customer, or those one search found.
    struct Listing {
        // When true, every customer is listed and the other three fields are ignored.
        bool everyone = true;
        Customers::Field field = Customers::Field::Name;
        QString text;
        // Asks for a partial match when true, taken from the search box's check box.
        bool byPart = false;
    };

    bool fill(const Listing& listing);
    void pickCustomer();
    void afterCustomerChange();
    qint64 selectedId() const;

    Database& db_;
    Prompter& prompter_;
    // Set by picking a row, and reset to -1 by every fill.
    int selectedRow_ = -1;
    Listing listing_;
    ReportListModel* rows_;
    QTreeView* view_;
    QLineEdit* name_;
    QLineEdit* phone_;
    QLineEdit* findName_;
    QLineEdit* findPhone_;
    QCheckBox* byPart_;
};
