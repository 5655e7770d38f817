/*
 * Shows the parked sales in a tree view, one summary row per sale, and lets the cashier take one
 * out or drop one. fill() reads the held sales into sales_ and rebuilds the rows in the same
 * order, so a row number indexes sales_ directly. takeOut copies the selected sale into chosen_
 * before accepting, and drop removes a sale by id and then refills. The rows stay empty until
 * fill() is called.
 */
#include "counter/HeldSalesDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/Prompter.h"
#include "store/NumberRules.h"
#include "widgets/AccessibleNames.h"
#include "widgets/Named.h"
#include "widgets/ReportListModel.h"
#include "widgets/ReportView.h"
#include "widgets/ScreenFit.h"

HeldSalesDialog::HeldSalesDialog(HeldSales& held, Prompter& prompter, QWidget* parent)
    : QDialog(parent), held_(held), prompter_(prompter) {
    setObjectName(QStringLiteral("HeldSalesDialog"));
    setWindowTitle(QStringLiteral("取单"));
    resize(460, 300);
    view_ = named(new QTreeView(this), "超级列表框_挂单");
    rows_ = new ReportListModel({QStringLiteral("挂单时间"), QStringLiteral("收银员"), QStringLiteral("商品"),
                                 QStringLiteral("件数"), QStringLiteral("折后金额")},
                                view_);
    // Columns 3 and 4, the item count and the discounted amount, are right-aligned like numbers.
    for (int column = 3; column <= 4; ++column) rows_->setAlignment(column, Qt::AlignRight);
    setUpReportView(view_, rows_, {140, 70, 120, 50, 70});
    widenMoneyColumns(view_, {4});
    view_->setAccessibleName(QStringLiteral("挂单"));
    auto* takeOutButton = named(new QPushButton(QStringLiteral("取出"), this), "按钮_取出");
    // 取出 is the default button, so Enter takes the selected sale out. The other two buttons have
    // auto-default off, so they do not become the default when they get focus.
    takeOutButton->setDefault(true);
    auto* dropButton = named(new QPushButton(QStringLiteral("删除"), this), "按钮_删除挂单");
    dropButton->setAutoDefault(false);
    auto* closeButton = named(new QPushButton(QStringLiteral("关闭"), this), "按钮_关闭");
    closeButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(dropButton);
    buttons->addStretch();
    buttons->addWidget(takeOutButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);
    connect(takeOutButton, &QPushButton::clicked, this, &HeldSalesDialog::takeOut);
    connect(view_, &QTreeView::doubleClicked, this, &HeldSalesDialog::takeOut);
    connect(dropButton, &QPushButton::clicked, this, &HeldSalesDialog::drop);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    nameInputsAfterLabels(this);
    fitOnScreen(this);
}

bool HeldSalesDialog::fill() {
    const std::optional<QList<HeldSales::Sale>> sales = held_.all();
    if (!sales) {
        prompter_.tell(this, held_.problem(), MessageIcon::Error);
        return false;
    }
    sales_ = *sales;
    rows_->clear();
    for (const HeldSales::Sale& sale : sales_) {
        double quantity = 0;
        double total = 0;
        QStringList names;
        // Each row sums cell 1 as quantity and cell 4 as the discounted amount, and joins the
        // names. For example, lines with quantities 2 and 1.5 and amounts 10 and 4.5 give 3.5
        // items and a total of 14.5 before money formatting.
        for (const QStringList& line : sale.lines) {
            names << line.value(0);
            quantity += numberOf(line.value(1));
            total += numberOf(line.value(4));
        }
        rows_->appendRow(0, {sale.heldAt, sale.cashier, names.join(QStringLiteral("、")), numberText(quantity),
                             formatMoneyText(numberText(round2(total)))});
    }
    // The first row, the oldest sale, is selected so that 取出 works at once.
    if (!sales_.isEmpty()) view_->setCurrentIndex(rows_->index(0, 0));
    return true;
}

int HeldSalesDialog::selectedRow() const {
    const QModelIndex current = view_->currentIndex();
    // Checking the row against sales_ keeps a stale index from reading past the list.
    return current.isValid() && current.row() < sales_.size() ? current.row() : -1;
}

void HeldSalesDialog::takeOut() {
    const int row = selectedRow();
    if (row < 0) {
        prompter_.tell(this, QStringLiteral("请先选择一张挂单。"));
        return;
    }
    chosen_ = sales_.at(row);
    accept();
}

void HeldSalesDialog::drop() {
    const int row = selectedRow();
    if (row < 0) {
        prompter_.tell(this, QStringLiteral("请先选择一张挂单。"));
        return;
    }
    if (!prompter_.confirm(this, QStringLiteral("确定删除这张挂单吗？"), MessageIcon::Question, QStringLiteral("提示"),
                           DefaultButton::Negative))
        return;
    // The list is refilled even after a failed removal, so it shows the file as it now stands.
    if (!held_.remove(sales_.at(row).id)) prompter_.tell(this, held_.problem(), MessageIcon::Error);
    fill();
}
