/*
 * Keeps the sale's lines in the ReportListModel behind the sale list, together with the entry
 * boxes for name, quantity and price that add or change them. Adding checks the boxes and asks
 * before a zero-price line. It may store an unknown name in the catalogue, based on
 * ProductTypeAhead's state. It then appends a row of six cells: number, receipt name, quantity,
 * unit price, amount and discounted amount. Each change to the rows is followed by
 * refreshSaleTotals, which writes the three totals and emits amountDueChanged. Clicking or
 * arrowing onto a row copies it into the entry boxes for modifying, and the wheel steps price and
 * quantity.
 */
#include "counter/SaleLines.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTreeView>

#include "counter/MainWindowUi.h"
#include "counter/ProductTypeAhead.h"
#include "platform/Prompter.h"
#include "store/Catalogue.h"
#include "store/Database.h"
#include "store/DiscountRates.h"
#include "store/NumberRules.h"
#include "store/StoreProblem.h"
#include "widgets/DropDownEdit.h"
#include "widgets/ReportListModel.h"
#include "widgets/WheelNotches.h"

namespace {

// The longest text the sale's tables keep in a column.
constexpr int storedTextLimit = 50;

// What the receipt shows: the part after the first dash is the name, the part before it a
// typing code. A name that ends in its first dash keeps its whole text, so it can be stored.
QString receiptName(const QString& name) {
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    // "AB-Tea" gives "Tea", "A-B-C" gives "B-C", while "Tea" and "AB-" keep their whole text.
    if (dash < 0 || dash == name.size() - 1) return name;
    return name.mid(dash + 1);
}

}  // namespace

SaleLines::SaleLines(Database& db, Prompter& prompter, const MainWindowUi& ui, ProductTypeAhead& typeAhead,
                     QObject* parent)
    : QObject(parent), db_(db), prompter_(prompter), ui_(ui), typeAhead_(typeAhead) {
    // Whole quantities and plain decimal prices only, as the cashier types them.
    ui_.quantity->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), ui_.quantity));
    // Prices take the same form as money elsewhere: up to 12 whole digits and up to 6 decimals.
    ui_.price->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,12}(\\.[0-9]{0,6})?")), ui_.price));
    connect(ui_.addButton, &QPushButton::clicked, this, &SaleLines::addSaleLine);
    connect(ui_.modifyButton, &QPushButton::clicked, this, &SaleLines::modifySaleLine);
    connect(ui_.deleteButton, &QPushButton::clicked, this, &SaleLines::deleteSaleLines);
    connect(ui_.saleList, &QTreeView::clicked, this, &SaleLines::rowClicked);
    // A row reached with the arrow keys is chosen as a clicked one is.
    connect(ui_.saleList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                // A selection that was only cleared gives nothing to copy into the boxes.
                if (!selected.isEmpty()) rowClicked(ui_.saleList->selectionModel()->currentIndex());
            });
    auto* deleteKey = new QShortcut(QKeySequence::Delete, ui_.saleList);
    // Bound to the list alone, so Delete in a text box keeps editing text.
    deleteKey->setContext(Qt::WidgetShortcut);
    // A key is pressed by accident more easily than a button: it asks first.
    connect(deleteKey, &QShortcut::activated, this, [this] {
        // Asks only when a row is selected; with nothing selected the key does nothing.
        if (ui_.saleList->selectionModel()->hasSelection() &&
            prompter_.confirm(ui_.saleList->window(), QStringLiteral("确定删除该行吗？"), MessageIcon::Question,
                              QStringLiteral("提示"), DefaultButton::Negative))
            deleteSaleLines();
    });
    // The wheel over the price and quantity boxes steps them by one, as stepPrice and stepQuantity
    // describe.
    connect(new WheelNotches(ui_.price), &WheelNotches::notch, this, &SaleLines::stepPrice);
    connect(new WheelNotches(ui_.quantity), &WheelNotches::notch, this, &SaleLines::stepQuantity);
}

QStringList SaleLines::amounts(const QString& quantityText, const QString& priceText) const {
    // Quantity 2 at 12.50 gives 25.00; with the discount on and a factor of 0.9 the discounted
    // amount is 22.50, and with it off both cells are equal.
    const double amount = numberOf(priceText) * numberOf(quantityText);
    const QString total = moneyText(amount);
    const QString discounted = ui_.discountSwitch->isChecked() ? moneyText(amount * discountFactor()) : total;
    return {total, discounted};
}

bool SaleLines::nameTooLong(const QString& name) {
    // The limit counts QString characters, and the message states both the limit and the length
    // found.
    if (name.size() <= storedTextLimit) return false;
    prompter_.tell(ui_.name->window(), failureMessage(QStringLiteral("添加失败！"),
                                                      StoreProblem::tooLong(QStringLiteral("名称"), storedTextLimit, name.size())));
    return true;
}

void SaleLines::addSaleLine() {
    QWidget* owner = ui_.name->window();
    const QString name = ui_.name->text();
    const QString quantity = ui_.quantity->text();
    const QString price = ui_.price->text();
    const QString title = QStringLiteral("提示");
    if (name.isEmpty())
        return prompter_.tell(owner, QStringLiteral("商品名称不能为空！"), MessageIcon::Error, title);
    if (quantity.isEmpty())
        return prompter_.tell(owner, QStringLiteral("数量不能为空！"), MessageIcon::Error, title);
    if (price.isEmpty())
        return prompter_.tell(owner, QStringLiteral("价格不能为空！"), MessageIcon::Error, title);
    if (nameTooLong(name)) return;
    // A name the shop does not know leaves the price at 0.00; a line for nothing is rarely meant.
    if (numberOf(price) == 0 &&
        !prompter_.confirm(owner, QStringLiteral("“%1”的单价为 0.00，仍然添加吗？").arg(name),
                           MessageIcon::Question, title, DefaultButton::Negative)) {
        ui_.price->setFocus();
        ui_.price->selectAll();
        return;
    }

    // Until a product has been found, picked or stored in this run, a new name is remembered.
    if (typeAhead_.lastFoundName().isEmpty() && !typeAhead_.suggestionPicked()) {
        if (!Catalogue(db_).add(name, price)) {
            prompter_.tell(owner, failureMessage(QStringLiteral("添加失败！"), db_.problem()));
            return;
        }
        // Stored once, then marked, so the next unknown name goes on the receipt only.
        typeAhead_.markPicked();
    }

    const QStringList money = amounts(quantity, price);
    // The row keeps the receipt name, not the typed text, and the price in money form.
    ui_.saleLines->appendRow(0, {QString::number(lineCount() + 1), receiptName(name), quantity,
                                 formatMoneyText(price), money[0], money[1]});
    // Cleared only after the row is built, since the row is made from the boxes' text.
    resetEntry();
    refreshSaleTotals();
    scrollToLastLine();
    // The next product is typed or scanned straight into the name box.
    ui_.name->setFocus();
}

void SaleLines::modifySaleLine() {
    QWidget* owner = ui_.name->window();
    const QString name = ui_.name->text();
    const QString quantity = ui_.quantity->text();
    const QString price = ui_.price->text();
    if (name.isEmpty()) return prompter_.tell(owner, QStringLiteral("商品名称不能为空！"));
    if (price.isEmpty()) return prompter_.tell(owner, QStringLiteral("单价不能为空！"));
    if (quantity.isEmpty()) return prompter_.tell(owner, QStringLiteral("数量不能为空！"));
    if (nameTooLong(name)) return;

    // With no selected row nothing is changed, but the entry is still reset.
    const int row = selectedRow();
    if (row >= 0) {
        const QStringList money = amounts(quantity, price);
        ReportListModel& lines = *ui_.saleLines;
        // Unlike adding, the name is written as typed, without receiptName.
        lines.setCell(row, Name, name);
        lines.setCell(row, Quantity, quantity);
        lines.setCell(row, UnitPrice, formatMoneyText(price));
        lines.setCell(row, Amount, money[0]);
        lines.setCell(row, Discounted, money[1]);
    }
    resetEntry();
    refreshSaleTotals();
    ui_.name->setFocus();
}

void SaleLines::deleteSaleLines() {
    resetEntry();
    QList<int> rows;
    for (const QModelIndex& index : ui_.saleList->selectionModel()->selectedRows()) rows << index.row();
    // Removed from the highest row down, so each removal leaves the rows still to go where they
    // were: rows 1 and 3 go as 3, then 1.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int row : rows) ui_.saleLines->removeRowAt(row);
    // Numbers close up after deletion: rows numbered 1, 2, 4 become 1, 2, 3.
    renumberSaleLines();
    refreshSaleTotals();
}

void SaleLines::renumberSaleLines() {
    for (int row = 0; row < lineCount(); ++row) ui_.saleLines->setCell(row, Number, QString::number(row + 1));
}

QString SaleLines::sumSaleColumn(int column) const {
    double sum = 0;
    // A row lacking the column reads as empty text.
    for (const ReportListModel::Row& row : ui_.saleLines->rows()) sum += numberOf(row.cells.value(column));
    // Rounded to cents before it becomes text, so 0.1 plus 0.2 gives 0.3, not a long float
    // remainder.
    return numberText(round2(sum));
}

void SaleLines::refreshSaleTotals() {
    ui_.totalQuantity->setText(sumSaleColumn(Quantity));
    const QString amount = formatMoneyText(sumSaleColumn(Amount));
    const QString discounted = formatMoneyText(sumSaleColumn(Discounted));
    ui_.totalAmount->setText(amount);
    ui_.discountedTotal->setText(discounted);
    // Listeners get the discounted total only while the discount switch is on.
    emit amountDueChanged(ui_.discountSwitch->isChecked() ? discounted : amount);
}

double SaleLines::discountFactor() const {
    return discountFactorOf(ui_.discountCombo->currentText());
}

void SaleLines::scrollToLastLine() {
    // Nothing to scroll to in an empty sale.
    if (lineCount() > 0) ui_.saleList->scrollTo(ui_.saleLines->index(lineCount() - 1, 0));
}

int SaleLines::lineCount() const {
    return ui_.saleLines->rowCount();
}

QString SaleLines::cell(int row, int column) const {
    return ui_.saleLines->cell(row, column);
}

void SaleLines::clearSale() {
    // The totals are emptied as well, rather than set to zero.
    ui_.saleLines->clear();
    ui_.totalQuantity->clear();
    ui_.totalAmount->clear();
    ui_.discountedTotal->clear();
}

void SaleLines::restoreLine(const QStringList& cells) {
    // A held line brings back its five cells behind a fresh line number, so it takes the next
    // number on this sale.
    ui_.saleLines->appendRow(0, QStringList{QString::number(lineCount() + 1)} + cells.mid(0, 5));
    refreshSaleTotals();
}

void SaleLines::resetEntry() {
    ui_.name->setText(QString());
    // Ready for the next product: quantity 1, price 0.00.
    ui_.quantity->setText(QStringLiteral("1"));
    ui_.price->setText(QStringLiteral("0.00"));
}

int SaleLines::selectedRow() const {
    QItemSelectionModel* selection = ui_.saleList->selectionModel();
    const QModelIndex current = selection->currentIndex();
    // The current row wins while it is selected; otherwise the first of the selected rows, and -1
    // when none is selected.
    if (current.isValid() && selection->isRowSelected(current.row(), QModelIndex())) return current.row();
    const QModelIndexList rows = selection->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void SaleLines::rowClicked(const QModelIndex& index) {
    if (!index.isValid()) return;
    const int row = index.row();
    // Modify and Delete become usable once a row has been chosen.
    ui_.modifyButton->setEnabled(true);
    ui_.deleteButton->setEnabled(true);
    ui_.name->setText(cell(row, Name));
    ui_.quantity->setText(cell(row, Quantity));
    ui_.price->setText(cell(row, UnitPrice));
}

// A notch away from the user lowers the value by one, a notch towards it raises it; never below 0.
void SaleLines::stepPrice(int direction) {
    const int step = direction > 0 ? -1 : 1;
    QString text = ui_.price->text();
    // Only the whole part is stepped; the decimals are carried over separately below.
    const qint64 whole = wholeNumberOf(text);
    if (whole <= 0 && step < 0) return;
    // A price without a point gets ".00", so "12" steps to "13.00".
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".00");
    // The fraction as typed follows the new whole part: 12.50 gives 13.50, 12.5 gives 13.5.
    ui_.price->setText(numberText(static_cast<double>(whole + step)) +
                       text.mid(text.indexOf(QLatin1Char('.'))));
}

void SaleLines::stepQuantity(int direction) {
    const int step = direction > 0 ? -1 : 1;
    const qint64 whole = wholeNumberOf(ui_.quantity->text());
    // Quantity never goes below 0: a notch down at 0 is ignored.
    if (whole <= 0 && step < 0) return;
    ui_.quantity->setText(numberText(static_cast<double>(whole + step)));
}
