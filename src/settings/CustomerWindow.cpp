/*
 * Shows the shop's customers in a three-column list, and lets the user add, change, delete and
 * search them. listing_ remembers what the list shows (every customer or one search), and fill
 * reloads the rows from it and forgets the selected row. Picking a row copies its name and phone
 * into the edit boxes, and selectedRow_ is turned into the row's stored ID for change and delete.
 * After any successful change the boxes are cleared and the list goes back to every customer.
 */
#include "settings/CustomerWindow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QTreeView>

#include "platform/Prompter.h"
#include "settings/FormControls.h"
#include "store/Customers.h"
#include "store/Database.h"
#include "store/StoreProblem.h"
#include "widgets/AccessibleNames.h"
#include "widgets/QueryFill.h"
#include "widgets/ReportListModel.h"
#include "widgets/ReportView.h"
#include "widgets/ScreenFit.h"

CustomerWindow::CustomerWindow(Database& db, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), prompter_(prompter), listing_{} {
    setObjectName(QStringLiteral("CustomerWindow"));
    setWindowTitle(QStringLiteral("销售Korvane"));
    resize(440, 411);

    view_ = named(new QTreeView(this), "超级列表框1");
    rows_ =
        new ReportListModel({QStringLiteral("序号"), QStringLiteral("客户"), QStringLiteral("电话")}, view_);
    setUpReportView(view_, rows_, {50, 100, 100});
    view_->setAccessibleName(QStringLiteral("客户"));

    name_ = named(new QLineEdit(this), "编辑框_客户");
    phone_ = named(new QLineEdit(this), "编辑框_电话");
    auto* addButton = formButton("按钮_添加", "添加", this);
    auto* modifyButton = formButton("按钮_修改", "修改", this);
    auto* deleteButton = formButton("按钮_删除", "删除", this);
    auto* edit = new QGridLayout;
    edit->addWidget(formLabel("标签_客户", "客户：", name_, this), 0, 0);
    edit->addWidget(name_, 0, 1);
    edit->addWidget(formLabel("标签_电话", "电话：", phone_, this), 0, 2);
    edit->addWidget(phone_, 0, 3);
    auto* editButtons = new QHBoxLayout;
    editButtons->addStretch();
    for (QPushButton* b : {addButton, modifyButton, deleteButton}) editButtons->addWidget(b);
    edit->addLayout(editButtons, 1, 0, 1, 4);
    edit->setColumnStretch(1, 1);
    edit->setColumnStretch(3, 1);

    auto* search = new QGroupBox(QStringLiteral("查找客户"), this);
    findName_ = named(new QLineEdit(search), "编辑框3");
    findPhone_ = named(new QLineEdit(search), "编辑框4");
    byPart_ = named(new QCheckBox(QStringLiteral("模糊查找"), search), "选择框1");
    auto* findButton = formButton("按钮__查询", "查询", search);
    auto* find = new QGridLayout(search);
    find->addWidget(formLabel("标签1_客户", "客户：", findName_, search), 0, 0);
    find->addWidget(findName_, 0, 1);
    find->addWidget(formLabel("标签1_电话", "电话：", findPhone_, search), 0, 2);
    find->addWidget(findPhone_, 0, 3);
    find->addWidget(byPart_, 1, 1);
    find->addWidget(findButton, 1, 3, Qt::AlignRight);
    find->setColumnStretch(1, 1);
    find->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addLayout(edit);
    layout->addWidget(search);

    // This connection follows setUpReportView, because setting a model later would give the view a
    // new selection model and leave this connection on the old one.
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CustomerWindow::pickCustomer);
    connect(addButton, &QPushButton::clicked, this, &CustomerWindow::addCustomer);
    connect(modifyButton, &QPushButton::clicked, this, &CustomerWindow::modifyCustomer);
    connect(deleteButton, &QPushButton::clicked, this, &CustomerWindow::deleteCustomer);
    connect(findButton, &QPushButton::clicked, this, &CustomerWindow::findCustomers);

    fill(listing_);
    nameInputsAfterLabels(this);
    fitOnScreen(this);
}

// The selected row is forgotten first, since its index would point into the rows being replaced.
// The result of fillListFromRows is returned as is.
bool CustomerWindow::fill(const Listing& listing) {
    selectedRow_ = -1;
    Customers customers(db_);
    return fillListFromRows(
        *rows_,
        listing.everyone ? customers.all() : customers.find(listing.field, listing.text, listing.byPart),
        prompter_, this);
}

void CustomerWindow::pickCustomer() {
    const QModelIndexList selected = view_->selectionModel()->selectedRows();
    // Only the first selected row counts, and -1 stands for no selection.
    selectedRow_ = selected.isEmpty() ? -1 : selected.first().row();
    name_->setText(rows_->cell(selectedRow_, 1));
    phone_->setText(rows_->cell(selectedRow_, 2));
}

// When selectedRow_ is -1, modify and delete get whatever rowId returns for that row.
qint64 CustomerWindow::selectedId() const {
    return rows_->rowId(selectedRow_);
}

// The listing is reset to everyone, so a search that was in effect is dropped after a change, and
// the new or changed customer is visible in the list.
void CustomerWindow::afterCustomerChange() {
    name_->clear();
    phone_->clear();
    listing_ = {};
    fill(listing_);
}

// On failure the list and the boxes stay as they were, so the user can correct the entry and try
// again.
void CustomerWindow::addCustomer() {
    if (Customers(db_).add(name_->text(), phone_->text()))
        afterCustomerChange();
    else
        prompter_.tell(this, failureMessage(QStringLiteral("添加失败！"), db_.problem()));
}

void CustomerWindow::modifyCustomer() {
    // With no row chosen the ID is 0, which no customer has: nothing changes.
    if (Customers(db_).change(selectedId(), name_->text(), phone_->text()))
        afterCustomerChange();
    else
        prompter_.tell(this, failureMessage(QStringLiteral("数据添加失败"), db_.problem()));
}

// Delete uses the same selected ID as modify, and a failure leaves the list and the selection
// unchanged.
void CustomerWindow::deleteCustomer() {
    if (Customers(db_).remove(selectedId()))
        afterCustomerChange();
    else
        prompter_.tell(this, failureMessage(QStringLiteral("数据删除失败"), db_.problem()));
}

// A search is stored in listing_ before the fill, together with the state of the partial-match box
// at that moment, and is replaced by the everyone listing after the next successful change.
void CustomerWindow::findCustomers() {
    // The name wins over the phone; with both empty the last listing shows again.
    if (!findName_->text().isEmpty())
        listing_ = {false, Customers::Field::Name, findName_->text(), byPart_->isChecked()};
    else if (!findPhone_->text().isEmpty())
        listing_ = {false, Customers::Field::Phone, findPhone_->text(), byPart_->isChecked()};
    fill(listing_);
}
