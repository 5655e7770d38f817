/*
 * Lets the user pick a date range and see the best sellers for it, one row per product, as
 * returned by SalesReports::bestSellers. Each row holds a 1-based rank, the name, the quantity and
 * the takings. The constructor only builds and wires the widgets. The list stays empty until
 * showPeriod runs from the query button or a direct call, and export sends the model's current
 * rows to a spreadsheet.
 */
#include "records/BestSellersDialog.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Prompter.h"
#include "records/ListExport.h"
#include "store/SalesReports.h"
#include "widgets/AccessibleNames.h"
#include "widgets/Named.h"
#include "widgets/ReportListModel.h"
#include "widgets/ReportView.h"
#include "widgets/ScreenFit.h"

BestSellersDialog::BestSellersDialog(Platform& platform, Database& db, QWidget* parent)
    : QDialog(parent), platform_(platform), db_(db) {
    setObjectName(QStringLiteral("BestSellersDialog"));
    setWindowTitle(QStringLiteral("畅销商品"));
    resize(420, 480);
    const QDate today = platform_.clock().now().date();
    // The range starts on the first of the current month and ends today, so on the 17th it covers
    // the 1st to the 17th.
    from_ = named(new QDateEdit(QDate(today.year(), today.month(), 1), this), "日期框_开始");
    to_ = named(new QDateEdit(today, this), "日期框_结束");
    for (QDateEdit* date : {from_, to_}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto* fromLabel = new QLabel(QStringLiteral("从："), this);
    fromLabel->setBuddy(from_);
    auto* toLabel = new QLabel(QStringLiteral("到："), this);
    toLabel->setBuddy(to_);
    auto* show = named(new QPushButton(QStringLiteral("查询"), this), "按钮_查询");
    // Enter anywhere in the dialog runs the query. The export and close buttons below turn off
    // auto-default so they never take Enter from it.
    show->setDefault(true);
    auto* view = named(new QTreeView(this), "超级列表框1");
    rows_ = new ReportListModel({QStringLiteral("序号"), QStringLiteral("商品名称"), QStringLiteral("数量"),
                                 QStringLiteral("金额")},
                                view);
    // Columns 2 and 3 are the quantity and amount columns, right-aligned so the figures line up.
    for (int column = 2; column <= 3; ++column) rows_->setAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    setUpReportView(view, rows_, {50, 200, 60, 80});
    // Column 3 is the amount column; it gets the extra width money needs.
    widenMoneyColumns(view, {3});
    view->setAccessibleName(QStringLiteral("畅销商品"));
    auto* exportButton = named(new QPushButton(QStringLiteral("导出表"), this), "按钮_导出表");
    exportButton->setAutoDefault(false);
    auto* closeButton = named(new QPushButton(QStringLiteral("关闭"), this), "按钮_关闭");
    closeButton->setAutoDefault(false);

    auto* period = new QHBoxLayout;
    period->addWidget(fromLabel);
    period->addWidget(from_);
    period->addWidget(toLabel);
    period->addWidget(to_);
    period->addWidget(show);
    period->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exportButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(period);
    layout->addWidget(view, 1);
    layout->addLayout(buttons);

    connect(show, &QPushButton::clicked, this, &BestSellersDialog::showPeriod);
    connect(exportButton, &QPushButton::clicked, this, [this] { exportListToSpreadsheet(platform_, this, *rows_); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    nameInputsAfterLabels(this);
    fitOnScreen(this);
}

bool BestSellersDialog::showPeriod() {
    Prompter& prompter = platform_.prompter();
    // Only a start after the end is refused; a single day with equal dates is allowed.
    if (from_->date() > to_->date()) {
        prompter.tell(this, QStringLiteral("开始日期不能晚于结束日期！"));
        return false;
    }
    const std::optional<QList<SalesReports::BestSeller>> sellers = SalesReports(db_).bestSellers(from_->date(), to_->date());
    // Cleared before the failure check, so a failed query leaves an empty list rather than the
    // previous period's rows.
    rows_->clear();
    if (!sellers) {
        prompter.tell(this, QStringLiteral("查询失败！"));
        return false;
    }
    QVector<ReportListModel::Row> out;
    for (const SalesReports::BestSeller& seller : *sellers)
        out.append({0, {QString::number(out.size() + 1), seller.name, seller.quantity, seller.takings}});
    rows_->setRows(std::move(out));
    return true;
}
