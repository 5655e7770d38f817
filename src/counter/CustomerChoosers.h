#pragma once

#include <QObject>

enum class ShopSetting;
class Database;
class DropDownEdit;
class Prompter;
struct MainWindowUi;

// The phone and customer of a sale: two parallel lists of the shop's customers, each switched on
// by its check box (the switch remembered in the shop's settings); picking in one list picks the same
// customer in both. Items carry the customer's ID, so the two lists agree even when filled at different
// times.
class CustomerChoosers : public QObject {
    Q_OBJECT
public:
    CustomerChoosers(Database& db, Prompter& prompter, const MainWindowUi& ui, QObject* parent = nullptr);

    // At start: a switch stored as on is turned on again, which fills its list.
    void start();
    void phoneSwitched(bool on);
    void customerSwitched(bool on);

private:
    void store(ShopSetting setting, bool on);
    // `cell` of each customer as the list's texts: 0 the name, 1 the phone.
    void refill(int cell, DropDownEdit& combo);

public:
    // The lists that are switched on read again (another till changed the customers).
    void refresh();
    void picked(int index, DropDownEdit& from, DropDownEdit& other);

    Database& db_;
    Prompter& prompter_;
    const MainWindowUi& ui_;
};
