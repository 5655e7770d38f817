/*
 * Shows the shop's catalogue in a four-column list and edits it through three boxes and the 添加, 修改
 * and 删除 buttons. Picking a row copies its name, price and barcode into the boxes and records its
 * index in selectedRow_, which 修改 and 删除 turn into the product's id through the list model. Each
 * successful change clears the boxes and refills the list from the catalogue, which also forgets
 * the selection. Each of the three handlers emits productsChanged whatever its outcome, so
 * listeners refresh even after a refused or failed click.
 */
#include "settings/ProductsTab.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTreeView>

#include "platform/Prompter.h"
#include "settings/FormControls.h"
#include "store/Catalogue.h"
#include "store/Database.h"
#include "store/StoreProblem.h"
#include "widgets/QueryFill.h"
#include "widgets/ReportListModel.h"
#include "widgets/ReportView.h"

ProductsTab::ProductsTab(Database& db, Prompter& prompter, QWidget* parent)
    : QWidget(parent), db_(db), prompter_(prompter) {
    view_ = named(new QTreeView(this), "超级列表框1");
    rows_ =
        new ReportListModel({QStringLiteral("ID"), QStringLiteral("名称"), QStringLiteral("单价"), QStringLiteral("条码")}, view_);
    // Column 2 holds the unit price, so it is right-aligned and passed on as the only money
    // column.
    rows_->setAlignment(2, Qt::AlignRight);
    setUpReportView(view_, rows_, {50, 165, 60, 110});
    widenMoneyColumns(view_, {2});
    view_->setAccessibleName(QStringLiteral("常用商品"));

    name_ = named(new QLineEdit(this), "编辑框_名称");
    price_ = named(new QLineEdit(this), "编辑框_单价");
    barcode_ = named(new QLineEdit(this), "编辑框_条码");
    barcode_->setMaxLength(50);
    barcode_->setPlaceholderText(QStringLiteral("可不填；扫描枪扫入即可"));
    // The same rule as the counter's price box: a decimal number or nothing.
    price_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,12}(\\.[0-9]{0,6})?")), price_));
    auto* addButton = formButton("按钮_添加", "添加", this);
    auto* modifyButton = formButton("按钮_修改", "修改", this);
    auto* deleteButton = formButton("按钮_删除", "删除", this);
    // Only these three are switched by allowChanges; the always-on memory box and the input boxes
    // stay as they are, so anyone can still browse the list and type.
    changeButtons_ = {addButton, modifyButton, deleteButton};
    // The counter always remembers a new product it sells; the box says so and cannot be unchecked.
    auto* remember = named(new QCheckBox(QStringLiteral("自动记忆商品信息"), this), "选择框1");
    remember->setChecked(true);
    remember->setEnabled(false);
    remember->setToolTip(QStringLiteral("收银时输入的新商品会自动记入商品列表"));

    auto* boxes = new QGridLayout;
    boxes->addWidget(formLabel("标签13", "商品名称：", name_, this), 0, 0);
    boxes->addWidget(name_, 0, 1);
    boxes->addWidget(formLabel("标签14", "商品单价：", price_, this), 1, 0);
    boxes->addWidget(price_, 1, 1);
    boxes->addWidget(formLabel("标签15", "商品条码：", barcode_, this), 2, 0);
    boxes->addWidget(barcode_, 2, 1);
    boxes->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(remember);
    buttons->addStretch();
    for (QPushButton* b : changeButtons_) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addLayout(boxes);
    layout->addLayout(buttons);

    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ProductsTab::selectionChanged);
    connect(addButton, &QPushButton::clicked, this, &ProductsTab::addProduct);
    connect(modifyButton, &QPushButton::clicked, this, &ProductsTab::modifyProduct);
    connect(deleteButton, &QPushButton::clicked, this, &ProductsTab::deleteProduct);
}

// The buttons are switched as a group; the list, the boxes and the selection are left untouched.
void ProductsTab::allowChanges(bool allowed) {
    for (QPushButton* b : changeButtons_) b->setEnabled(allowed);
}

bool ProductsTab::fillProductList() {
    // Refilling the model replaces its rows, so an index kept from before would name whatever
    // product lands at that position; the selection is forgotten first.
    selectedRow_ = -1;
    return fillListFromRows(*rows_, Catalogue(db_).products(), prompter_, window());
}

void ProductsTab::selectionChanged() {
    const QModelIndexList selected = view_->selectionModel()->selectedRows();
    // A row deselected (Ctrl+click) is no longer the one 修改 and 删除 act on; the boxes keep
    // what the user may be typing.
    if (selected.isEmpty()) {
        selectedRow_ = -1;
        return;
    }
    // With several rows selected, only the first one is edited or deleted.
    selectedRow_ = selected.first().row();
    // Cells 1 to 3 are name, price and barcode as in the headers; the ID column is not copied,
    // since rowId supplies the id when it is needed.
    name_->setText(rows_->cell(selectedRow_, 1));
    price_->setText(rows_->cell(selectedRow_, 2));
    barcode_->setText(rows_->cell(selectedRow_, 3));
}

// The refill also resets selectedRow_ to -1, so after any change the next 修改 or 删除 needs a fresh
// pick.
void ProductsTab::reloadAfterChange() {
    name_->clear();
    price_->clear();
    barcode_->clear();
    fillProductList();
}

void ProductsTab::tellSelectRow() {
    prompter_.tell(window(), QStringLiteral("请选择要修改的行！"), MessageIcon::None,
                   QStringLiteral("提示："));
}

// The name and the price are required; the barcode may be empty. On a refusal or a failure the
// boxes keep their text, so the user can correct it and click again.
void ProductsTab::addProduct() {
    if (name_->text().isEmpty()) {
        prompter_.tell(window(), QStringLiteral("商品名称不能为空！"));
    } else if (price_->text().isEmpty()) {
        prompter_.tell(window(), QStringLiteral("商品价格不能为空！"));
    } else if (Catalogue(db_).add(name_->text(), price_->text(), barcode_->text())) {
        reloadAfterChange();
    } else {
        prompter_.tell(window(), failureMessage(QStringLiteral("添加失败！"), db_.problem()));
    }
    emit productsChanged();
}

void ProductsTab::modifyProduct() {
    if (selectedRow_ < 0) {
        tellSelectRow();
    } else if (Catalogue(db_).change(rows_->rowId(selectedRow_), name_->text(), price_->text(), barcode_->text())) {
        reloadAfterChange();
    } else {
        prompter_.tell(window(), failureMessage(QStringLiteral("数据添加失败"), db_.problem()));
    }
    emit productsChanged();
}

void ProductsTab::deleteProduct() {
    if (selectedRow_ < 0) {
        tellSelectRow();
    } else if (Catalogue(db_).remove(rows_->rowId(selectedRow_))) {
        reloadAfterChange();
    } else {
        prompter_.tell(window(), failureMessage(QStringLiteral("数据删除失败"), db_.problem()));
    }
    emit productsChanged();
}
