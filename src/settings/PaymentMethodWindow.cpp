/*
 * Lists the payment methods in a two-column list with one edit box for a method's name, and adds,
 * renames or deletes them. Picking a row copies its name into the box and records the row in
 * selectedRow_. Rename and delete look up that row's stored ID. After each successful change
 * fillPaymentList reloads every method and forgets the selection. On failure the list stays as it
 * was and the database's problem is shown.
 */
#include "settings/PaymentMethodWindow.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QTreeView>

#include "platform/Prompter.h"
#include "settings/FormControls.h"
#include "store/Database.h"
#include "store/PaymentMethods.h"
#include "store/StoreProblem.h"
#include "widgets/AccessibleNames.h"
#include "widgets/QueryFill.h"
#include "widgets/ReportListModel.h"
#include "widgets/ReportView.h"
#include "widgets/ScreenFit.h"

PaymentMethodWindow::PaymentMethodWindow(Database& db, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), prompter_(prompter) {
    setObjectName(QStringLiteral("PaymentMethodWindow"));
    setWindowTitle(QStringLiteral("销售Korvane"));
    resize(334, 282);

    view_ = named(new QTreeView(this), "超级列表框1");
    rows_ = new ReportListModel({QStringLiteral("序号"), QStringLiteral("       收款方式")}, view_);
    setUpReportView(view_, rows_, {50, 150});
    view_->setAccessibleName(QStringLiteral("收款方式"));
    method_ = named(new QLineEdit(this), "编辑框1");
    method_->setAccessibleName(QStringLiteral("收款方式"));
    auto* addButton = formButton("按钮_添加", "添加", this);
    auto* modifyButton = formButton("按钮_修改", "修改", this);
    auto* deleteButton = formButton("按钮_删除", "删除", this);

    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : {addButton, modifyButton, deleteButton}) row->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addWidget(method_);
    layout->addLayout(row);

    // This follows setUpReportView, because a later model change would give the view a new
    // selection model and leave this connection on the old one.
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PaymentMethodWindow::selectionChanged);
    connect(addButton, &QPushButton::clicked, this, &PaymentMethodWindow::addPaymentMethod);
    connect(modifyButton, &QPushButton::clicked, this, &PaymentMethodWindow::modifyPaymentMethod);
    connect(deleteButton, &QPushButton::clicked, this, &PaymentMethodWindow::deletePaymentMethod);

    fillPaymentList();
    nameInputsAfterLabels(this);
    fitOnScreen(this);
}

bool PaymentMethodWindow::fillPaymentList() {
    // The row index is dropped before reloading, since it would point into the old rows.
    selectedRow_ = -1;
    return fillListFromRows(*rows_, PaymentMethods(db_).all(), prompter_, this);
}

void PaymentMethodWindow::selectionChanged() {
    const QModelIndexList selected = view_->selectionModel()->selectedRows();
    // Only the first selected row counts, and -1 means none is selected.
    selectedRow_ = selected.isEmpty() ? -1 : selected.first().row();
    method_->setText(rows_->cell(selectedRow_, 1));
}

void PaymentMethodWindow::addPaymentMethod() {
    // An empty name is refused here, before the store is asked.
    if (method_->text().isEmpty()) {
        prompter_.tell(this, QStringLiteral("不能为空"));
        return;
    }
    if (PaymentMethods(db_).add(method_->text()))
        fillPaymentList();
    else
        prompter_.tell(this, failureMessage(QStringLiteral("添加失败！"), db_.problem()));
}

void PaymentMethodWindow::modifyPaymentMethod() {
    // With no row chosen the ID is 0, which no method has: nothing changes.
    if (PaymentMethods(db_).rename(rows_->rowId(selectedRow_), method_->text()))
        fillPaymentList();
    else
        prompter_.tell(this, failureMessage(QStringLiteral("数据修改失败"), db_.problem()));
}

// Deleting uses the same row lookup as renaming, and a failure leaves the list and the selection
// as they were.
void PaymentMethodWindow::deletePaymentMethod() {
    if (PaymentMethods(db_).remove(rows_->rowId(selectedRow_)))
        fillPaymentList();
    else
        prompter_.tell(this, failureMessage(QStringLiteral("数据删除失败"), db_.problem()));
}
