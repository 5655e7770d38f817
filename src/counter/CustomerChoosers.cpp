/*
 * Wires the counter's phone and customer check boxes to their drop-down lists. Each switch enables
 * its list and stores its state as a shop setting; when it is on, the list is refilled from the
 * customers table. start() replays the switches already checked, and refresh() rereads only the
 * lists that are on. A pick in either list copies its text into that list's edit and looks up the
 * same item data in the other list to mirror the pick.
 */
#include "counter/CustomerChoosers.h"

#include <QCheckBox>
#include <QLineEdit>

#include "counter/MainWindowUi.h"
#include "platform/Prompter.h"
#include "store/Customers.h"
#include "store/Database.h"
#include "store/ShopSettings.h"
#include "store/StoreProblem.h"
#include "widgets/DropDownEdit.h"
#include "widgets/QueryFill.h"

CustomerChoosers::CustomerChoosers(Database& db, Prompter& prompter, const MainWindowUi& ui, QObject* parent)
    : QObject(parent), db_(db), prompter_(prompter), ui_(ui) {
    connect(ui_.phoneSwitch, &QCheckBox::clicked, this, &CustomerChoosers::phoneSwitched);
    connect(ui_.customerSwitch, &QCheckBox::clicked, this, &CustomerChoosers::customerSwitched);
    connect(ui_.phoneCombo, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { picked(index, *ui_.phoneCombo, *ui_.customerCombo); });
    connect(ui_.customerCombo, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { picked(index, *ui_.customerCombo, *ui_.phoneCombo); });
}

void CustomerChoosers::start() {
    if (ui_.phoneSwitch->isChecked()) phoneSwitched(true);
    if (ui_.customerSwitch->isChecked()) customerSwitched(true);
}

void CustomerChoosers::refresh() {
    if (ui_.phoneSwitch->isChecked()) refill(1, *ui_.phoneCombo);
    if (ui_.customerSwitch->isChecked()) refill(0, *ui_.customerCombo);
}

void CustomerChoosers::phoneSwitched(bool on) {
    ui_.phoneCombo->setEnabled(on);
    // The phone field takes the list's first item text before the refill, so it shows what the
    // list held until now; an empty list gives empty text.
    if (on) ui_.phone->setText(ui_.phoneCombo->itemText(0));
    store(ShopSetting::PhoneListOn, on);
    if (on) refill(1, *ui_.phoneCombo);
}

void CustomerChoosers::customerSwitched(bool on) {
    ui_.customerCombo->setEnabled(on);
    store(ShopSetting::CustomerListOn, on);
    if (on) refill(0, *ui_.customerCombo);
}

void CustomerChoosers::store(ShopSetting setting, bool on) {
    // A failed write is only told to the cashier: the list stays switched as clicked.
    if (!ShopSettings(db_).writeSwitch(setting, on))
        prompter_.tell(ui_.phoneCombo->window(), failureMessage(QStringLiteral("数据修改失败"), db_.problem()));
}

void CustomerChoosers::refill(int cell, DropDownEdit& combo) {
    fillComboFromRows(combo, Customers(db_).all(), cell, true, prompter_, combo.window());
}

void CustomerChoosers::picked(int index, DropDownEdit& from, DropDownEdit& other) {
    // A negative index leaves both lists as they are.
    if (index < 0) return;
    from.lineEdit()->setText(from.itemText(index));
    // The other list may lack the customer (empty when its switch was never on).
    const int same = other.findData(from.itemData(index));
    other.lineEdit()->setText(same >= 0 ? other.itemText(same) : QString());
}
