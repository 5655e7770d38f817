/*
 * Completes product names in the name box while the cashier types, fills the suggestion list under
 * it and steps through that list with the wheel. Each user edit runs lookupProduct against the
 * catalogue. When the last matching name is longer than the typed text and begins with it, the
 * rest is appended and selected, so typing on replaces it. The event filter records whether the
 * key before an edit was Backspace or Delete, so that an edit that only deletes is not completed
 * again. SaleLines reads lastFoundName_ and suggestionPicked_ to decide whether a new name is
 * stored in the catalogue.
 */
#include "counter/ProductTypeAhead.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <utility>

#include "counter/MainWindowUi.h"
#include "platform/Prompter.h"
#include "store/Catalogue.h"
#include "store/Database.h"
#include "store/StoreProblem.h"
#include "widgets/DropDownEdit.h"
#include "widgets/WheelNotches.h"

ProductTypeAhead::ProductTypeAhead(Database& db, Prompter& prompter, const MainWindowUi& ui, QObject* parent)
    : QObject(parent), db_(db), prompter_(prompter), ui_(ui) {
    ui_.name->installEventFilter(this);
    connect(ui_.name, &QLineEdit::textEdited, this, &ProductTypeAhead::nameEdited);
    // The list is refilled each time just before it drops down, so it shows the catalogue as it is
    // then.
    connect(ui_.nameCombo, &DropDownEdit::aboutToDropDown, this, &ProductTypeAhead::fillProductCombo);
    connect(ui_.nameCombo, qOverload<int>(&QComboBox::activated), this,
            &ProductTypeAhead::suggestionSelected);
    for (QWidget* over : {static_cast<QWidget*>(ui_.nameCombo), static_cast<QWidget*>(ui_.name)})
        connect(new WheelNotches(over), &WheelNotches::notch, this, &ProductTypeAhead::wheelOverName);
}

// Only watches key presses: the base call is returned, so no key is ever consumed here.
bool ProductTypeAhead::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Any other key clears the flag, so a letter typed after Backspace is completed again.
        deleting_ = key == Qt::Key_Backspace || key == Qt::Key_Delete;
    }
    return QObject::eventFilter(watched, event);
}

bool ProductTypeAhead::lookupProduct() {
    // The last product in table order decides, as the list of products shows them.
    std::optional<Product> found;
    // A false return means the query failed; a successful query that finds nothing leaves found
    // empty.
    if (!Catalogue(db_).findLastStartingWith(ui_.name->text(), found)) {
        prompter_.tell(ui_.name->window(), failureMessage(QStringLiteral("查询失败！"), db_.problem()));
        return false;
    }
    // No match leaves lastFoundName_ and the price box as an earlier lookup left them.
    if (!found) return true;
    lastFoundName_ = found->name;
    ui_.price->setText(found->price);
    return true;
}

void ProductTypeAhead::nameEdited(const QString& text) {
    // Text from an input method comes without a key press; it never counts as deleting.
    const bool deleted = std::exchange(deleting_, false);
    if (text.isEmpty()) {
        // An emptied name box clears the price to 0.00 without any lookup.
        ui_.price->setText(QStringLiteral("0.00"));
        return;
    }
    // Deleting (Backspace over the completion, or more) must not bring the completion back.
    if (deleted) return;
    if (!lookupProduct()) return;
    // Only a name that really begins with what was typed completes it.
    if (lastFoundName_.size() <= text.size() || !lastFoundName_.startsWith(text, Qt::CaseInsensitive)) return;
    // Typed "cof" with found name "Coffee" gives completion "fee": the box reads "coffee", keeping
    // the typed case, with characters 3 to 5 selected.
    const QString completion = lastFoundName_.mid(text.size());
    ui_.name->setText(text + completion);
    ui_.name->setSelection(static_cast<int>(text.size()), static_cast<int>(completion.size()));
}

void ProductTypeAhead::fillProductCombo() {
    const std::optional<ListedRows> products = Catalogue(db_).products();
    if (!products) {
        ui_.nameCombo->replaceItems({});
        prompter_.tell(ui_.name->window(), failureMessage(QStringLiteral("查询失败！"), db_.problem()));
        return;
    }
    // Each name carries its price, so picking one needs no query.
    QStringList names;
    QList<QVariant> prices;
    for (const ListedRow& product : *products) {
        // The first cell of each row is the name and the second the price, as stored.
        names << product.cells.at(0);
        prices << QVariant(product.cells.at(1));
    }
    ui_.nameCombo->replaceItems(names, prices);
}

void ProductTypeAhead::suggestionSelected(int index) {
    if (index < 0) return;
    // Picking from the list counts as picking a product, so SaleLines will not store the name as
    // new.
    suggestionPicked_ = true;
    ui_.name->setText(ui_.nameCombo->itemText(index));
    ui_.price->setText(ui_.nameCombo->itemData(index).toString());
}

void ProductTypeAhead::wheelOverName(int direction) {
    const int count = ui_.nameCombo->count();
    if (count == 0) return;
    // suggestionIndex_ is one-based and starts at 0: with 3 items, the first notch towards the
    // user gives 1 (item 0), then 2, then 3, where it stays; a notch away from 0 is clamped to 1.
    suggestionIndex_ += direction > 0 ? -1 : 1;
    // The clamp also pulls the index back in range when a refilled list is shorter than before.
    suggestionIndex_ = std::clamp(suggestionIndex_, 1, count);
    const int item = suggestionIndex_ - 1;
    ui_.name->setText(ui_.nameCombo->itemText(item));
    ui_.price->setText(ui_.nameCombo->itemData(item).toString());
}
