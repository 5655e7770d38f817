/*
 * Shows the stored lines of one receipt and, for an administrator, lets lines be added, corrected
 * and removed through the edit boxes under the list. The constructor builds the widgets and then
 * calls loadSaleDetails, which reads the lines and payments through SalesBook. Selecting a row
 * copies its cells and stored note into the boxes. Add and modify first check that name, quantity
 * and price are filled, then build a line with SalesBook::makeLine, store it, and copy the stored
 * result into the list. Every row's id is its stored line id, which changeLine and removeLine
 * receive. Each successful change emits receiptChanged with the receipt's id.
 */
#include "records/SaleDetailsWindow.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeView>

#include "platform/Platform.h"
#include "platform/Prompter.h"
#include "records/ListExport.h"
#include "store/Database.h"
#include "store/DiscountRates.h"
#include "store/SalesBook.h"
#include "store/StoreProblem.h"
#include "widgets/AccessibleNames.h"
#include "widgets/DropDownEdit.h"
#include "widgets/Named.h"
#include "widgets/ReportListModel.h"
#include "widgets/ReportView.h"
#include "widgets/ScreenFit.h"

namespace {

// Buttons are never auto-default, so pressing Enter in an edit box does not click one of them.
QPushButton* button(const char* name, const char* text, QWidget* parent) {
    auto* b = named(new QPushButton(QString::fromUtf8(text), parent), name);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

SaleDetailsWindow::SaleDetailsWindow(Platform& platform, Database& db, CurrentUser user, qint64 recordId,
                                     QWidget* parent)
    : QDialog(parent), platform_(platform), db_(db), user_(std::move(user)), recordId_(recordId) {
    setObjectName(QStringLiteral("SaleDetailsWindow"));
    setWindowTitle(QStringLiteral("销售Korvane"));
    resize(594, 511);

    view_ = named(new QTreeView(this), "超级列表框1");
    // Column 0 holds the running number, 1 the name, and 2 to 5 the quantity, unit price, amount
    // and discounted amount; the methods below read and write cells by these indices.
    rows_ = new ReportListModel({QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("数量"),
                                 QStringLiteral("单价"), QStringLiteral("金额"), QStringLiteral("折后")},
                                view_);
    rows_->setAlignment(1, Qt::AlignRight);
    // Quantities and money right-aligned, so the digits line up.
    for (int column = 2; column <= 5; ++column) rows_->setAlignment(column, Qt::AlignRight);
    // Starting widths, in the same column order as the headings.
    setUpReportView(view_, rows_, {50, 120, 100, 100, 100, 100});
    widenMoneyColumns(view_, {3, 4, 5});
    view_->setAccessibleName(QStringLiteral("销售详情"));

    name_ = named(new QLineEdit(this), "编辑框_名称");
    quantity_ = named(new QLineEdit(QStringLiteral("1"), this), "编辑框_数量");
    // Accepts an optional minus and up to nine digits, so a negative quantity is allowed; an empty
    // box also passes here and is refused later by entryComplete.
    quantity_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,9}")), quantity_));
    price_ = named(new QLineEdit(QStringLiteral("0.00"), this), "编辑框_单价");
    // Accepts an optional minus, up to twelve whole digits and an optional decimal part, e.g.
    // "-3.5" or "12.".
    price_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,12}(\\.\\d*)?")), price_));
    discountSwitch_ = named(new QCheckBox(QStringLiteral("折扣："), this), "选择框_折扣");
    discountCombo_ = named(new DropDownEdit(true, this), "组合框_折扣");
    discountCombo_->replaceItems(discountRates());
    // The combo's own line edit is kept, so enteredLine reads the rate whether it was typed or
    // picked from the list.
    discount_ = discountCombo_->lineEdit();
    discount_->setObjectName(QStringLiteral("编辑框_折扣"));
    discount_->setText(QStringLiteral("10"));
    // The rate stays disabled until the discount box is ticked; the toggled connection below turns
    // it on and off.
    discountCombo_->setEnabled(false);
    discountCombo_->setFieldName(discountSwitch_->text());
    note_ = named(new QPlainTextEdit(this), "编辑框_备注");
    // Tall enough for two lines of the current font plus margin, and never under 60 pixels.
    note_->setFixedHeight(std::max(60, 2 * note_->fontMetrics().lineSpacing() + 16));

    auto* addButton = button("按钮_添加", "添加", this);
    auto* modifyButton = button("按钮_修改", "修改", this);
    auto* deleteButton = button("按钮_删除", "删除", this);
    auto* exportButton = button("按钮_导出", "导出", this);
    auto* closeButton = button("按钮_关闭", "关闭", this);

    auto* grid = new QGridLayout;
    const auto caption = [this](const char* name, const char* text, QWidget* buddy) {
        auto* l = named(new QLabel(QString::fromUtf8(text), this), name);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(caption("标签_名称", "名称：", name_), 0, 0);
    grid->addWidget(name_, 0, 1);
    grid->addWidget(caption("标签_数量", "数量：", quantity_), 0, 2);
    grid->addWidget(quantity_, 0, 3);
    grid->addWidget(caption("标签_单价", "单价：", price_), 0, 4);
    grid->addWidget(price_, 0, 5);
    grid->addWidget(discountSwitch_, 1, 0);
    grid->addWidget(discountCombo_, 1, 1);
    grid->addWidget(caption("标签1", "备注：", note_), 2, 0, Qt::AlignTop);
    grid->addWidget(note_, 2, 1, 1, 5);
    grid->setColumnStretch(1, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {addButton, modifyButton, deleteButton, exportButton, closeButton}) buttons->addWidget(b);
    // How the sale was paid, as stored with it.
    payments_ = named(new QLabel(this), "标签_付款");
    payments_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addWidget(payments_);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &SaleDetailsWindow::selectionChanged);
    connect(discountSwitch_, &QCheckBox::toggled, discountCombo_, &QWidget::setEnabled);
    connect(addButton, &QPushButton::clicked, this, &SaleDetailsWindow::addDetailLine);
    connect(modifyButton, &QPushButton::clicked, this, &SaleDetailsWindow::modifyDetailLine);
    connect(deleteButton, &QPushButton::clicked, this, &SaleDetailsWindow::deleteDetailLine);
    connect(exportButton, &QPushButton::clicked, this, [this] { exportListToSpreadsheet(platform_, this, *rows_); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

    // For anyone but an administrator only Close stays active; the boxes can still be typed in,
    // but no button stores anything.
    if (!user_.isAdministrator()) {
        for (QPushButton* b : {addButton, modifyButton, deleteButton, exportButton}) b->setEnabled(false);
    }
    // If the read fails, the user is told and the window still opens with an empty list.
    loadSaleDetails();
    nameInputsAfterLabels(this);
    fitOnScreen(this);
}

// Rebuilds the list from the stored lines. It returns false only when the lines cannot be read; a
// failed payment read is shown only in the label.
bool SaleDetailsWindow::loadSaleDetails() {
    rows_->clear();
    const std::optional<QList<SalesBook::StoredLine>> lines = SalesBook(db_).receiptLines(recordId_);
    if (!lines) {
        platform_.prompter().tell(this, QStringLiteral("查询失败！"));
        return false;
    }
    QVector<ReportListModel::Row> out;
    for (const SalesBook::StoredLine& stored : *lines) {
        const SalesBook::Line& line = stored.line;
        // Numbers run 1, 2, 3… in stored order. Each row carries the stored line id, which modify
        // and delete pass back.
        out.append({stored.id, {QString::number(out.size() + 1), line.name, line.quantity, line.price, line.amount,
                                line.discounted}});
    }
    rows_->setRows(std::move(out));
    const std::optional<QList<SalesBook::Payment>> paid = SalesBook(db_).payments(recordId_);
    QStringList parts;
    // When the payment read failed, value_or gives an empty list, so the loop adds nothing.
    for (const SalesBook::Payment& part : paid.value_or(QList<SalesBook::Payment>{}))
        parts << part.method + QLatin1Char(' ') + part.amount;
    // There are three outcomes: the read failed; no payment is recorded, which shows SalesBook's
    // unrecordedPayment text; or each "method amount" is joined with "、", e.g. "付款：A 30、B 20".
    payments_->setText(QStringLiteral("付款：") +
                       (!paid ? QStringLiteral("查询失败") : parts.isEmpty() ? SalesBook::unrecordedPayment()
                                                                           : parts.join(QStringLiteral("、"))));
    return true;
}

// The rate text is always passed, and makeLine also receives the switch state.
SalesBook::Line SaleDetailsWindow::enteredLine() const {
    return SalesBook::makeLine(name_->text(), quantity_->text(), price_->text(), discountSwitch_->isChecked(),
                               discount_->text(), note_->toPlainText());
}

// Returns the first selected row, or -1 when nothing is selected.
int SaleDetailsWindow::selectedRow() const {
    const QModelIndexList selected = view_->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

// An empty selection is ignored, so the boxes keep their text. The discount switch and rate are
// not taken from the row, so they keep whatever was last set.
void SaleDetailsWindow::selectionChanged() {
    const int row = selectedRow();
    if (row < 0) return;
    selectedLineId_ = rows_->rowId(row);
    name_->setText(rows_->cell(row, 1));
    quantity_->setText(rows_->cell(row, 2));
    price_->setText(rows_->cell(row, 3));
    // The stored note, so a correction keeps it.
    note_->setPlainText(SalesBook(db_).lineNote(selectedLineId_));
}

// The boxes are checked in order, and only the first empty one is reported.
bool SaleDetailsWindow::entryComplete() {
    const struct {
        QLineEdit* box;
        const char* message;
    } checks[] = {{name_, "商品名称不能为空！"}, {quantity_, "数量不能为空！"}, {price_, "价格不能为空！"}};
    for (const auto& check : checks) {
        if (check.box->text().isEmpty()) {
            platform_.prompter().tell(this, QString::fromUtf8(check.message), MessageIcon::Error, QStringLiteral("提示"));
            return false;
        }
    }
    return true;
}

// addLine returns 0 on failure, and otherwise the new line's id, which becomes the row id. The new
// row is numbered rowCount+1, matching the numbering loadSaleDetails gives.
void SaleDetailsWindow::addDetailLine() {
    if (!entryComplete()) return;
    const SalesBook::Line line = enteredLine();
    const qint64 id = SalesBook(db_).addLine(recordId_, line);
    if (id == 0) {
        platform_.prompter().tell(this, failureMessage(QStringLiteral("数据添加失败"), db_.problem()));
        return;
    }
    rows_->appendRow(id, {QString::number(rows_->rowCount() + 1), line.name, line.quantity, line.price, line.amount,
                          line.discounted});
    view_->scrollToBottom();
    emit receiptChanged(recordId_);
}

// Completeness is checked before the selection. Cells 1 to 5 then take the values the built line
// gives for amount and discounted amount, and the running number in column 0 stays.
void SaleDetailsWindow::modifyDetailLine() {
    if (!entryComplete()) return;
    const int row = selectedRow();
    if (row < 0) {
        platform_.prompter().tell(this, QStringLiteral("请选择要修改的行！"), MessageIcon::None, QStringLiteral("提示："));
        return;
    }
    const SalesBook::Line line = enteredLine();
    if (!SalesBook(db_).changeLine(recordId_, rows_->rowId(row), line)) {
        platform_.prompter().tell(this, failureMessage(QStringLiteral("数据添加失败"), db_.problem()));
        return;
    }
    const QStringList cells{line.name, line.quantity, line.price, line.amount, line.discounted};
    for (int column = 1; column <= 5; ++column) rows_->setCell(row, column, cells[column - 1]);
    emit receiptChanged(recordId_);
}

void SaleDetailsWindow::deleteDetailLine() {
    const int row = selectedRow();
    Prompter& prompter = platform_.prompter();
    if (row < 0) {
        prompter.tell(this, QStringLiteral("请选择要删除的行！"), MessageIcon::None, QStringLiteral("提示："));
        return;
    }
    // The question defaults to the negative answer, so pressing Enter keeps the line.
    if (!prompter.confirm(this, QStringLiteral("确定删除该行吗？"), MessageIcon::None,
                          QStringLiteral("信息："), DefaultButton::Negative))
        return;
    if (!SalesBook(db_).removeLine(recordId_, rows_->rowId(row))) {
        prompter.tell(this, failureMessage(QStringLiteral("数据删除失败"), db_.problem()));
        return;
    }
    // The selection is cleared before the row goes, so no selection points at a shifted row.
    // selectionChanged ignores the emptied selection.
    view_->selectionModel()->clear();
    rows_->removeRowAt(row);
    renumber();
    emit receiptChanged(recordId_);
}

// Rewrites column 0 as 1..n so the numbering has no gaps; e.g. deleting the second of three rows
// leaves 1 and 2.
void SaleDetailsWindow::renumber() {
    for (int i = 0; i < rows_->rowCount(); ++i) rows_->setCell(i, 0, QString::number(i + 1));
}
