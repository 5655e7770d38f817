/*
 * Lists stored sales with their totals, starting with today's, and lets the user search by receipt
 * number, open a sale's lines, take goods back, see best sellers, export, and (as administrator)
 * delete a sale or reset the data after a backup. Each refill goes through fillRecordList and then
 * refreshRecordTotals. selectionChanged records the chosen sale's id, which viewSaleDetails and
 * returnGoods use. Line changes come back through receiptChanged to showStoredTotals. A stored
 * return refills the list by the original receipt number.
 */
#include "records/SalesRecordsWindow.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Prompter.h"
#include "records/BestSellersDialog.h"
#include "records/DataInitialiser.h"
#include "records/ListExport.h"
#include "records/QueryDialog.h"
#include "records/ReturnDialog.h"
#include "records/SaleDetailsWindow.h"
#include "records/SalesRecordsWindowRows.h"
#include "records/SavePath.h"
#include "store/Database.h"
#include "store/NumberRules.h"
#include "store/SalesBook.h"
#include "store/SalesSearch.h"
#include "store/StoreProblem.h"
#include "store/TextRules.h"
#include "widgets/AccessibleNames.h"
#include "widgets/ReportListModel.h"
#include "widgets/ReportView.h"
#include "widgets/ScreenFit.h"

namespace {

// Never auto-default, so pressing Enter in the search box does not also click a button.
QPushButton* button(const char* name, const char* text, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setAutoDefault(false);
    return b;
}

QLabel* label(const char* name, const char* text, QWidget* parent) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromUtf8(name));
    return l;
}

}  // namespace

SalesRecordsWindow::SalesRecordsWindow(Platform& platform, Database& db, CurrentUser user, QWidget* parent,
                                       QString dataDirectory)
    : QDialog(parent), platform_(platform), db_(db), user_(std::move(user)), dataDirectory_(std::move(dataDirectory)) {
    setObjectName(QStringLiteral("SalesRecordsWindow"));
    setWindowTitle(QStringLiteral("销售Korvane"));
    resize(593, 703);

    auto* queryButton = button("按钮_查询", "查询", this);
    detailsButton_ = button("按钮_查看详情", "查看详情", this);
    returnButton_ = button("按钮_退货", "退货", this);
    // The return and details buttons stay disabled until selectionChanged sees a selected row.
    returnButton_->setEnabled(false);
    auto* exportButton = button("按钮_导出表", "导出表", this);
    auto* resetButton = button("按钮_管理数据", "数据初始化", this);
    auto* bestSellersButton = button("按钮_畅销商品", "畅销商品", this);

    auto* searchGroup = new QGroupBox(QStringLiteral("按单号快速查找"), this);
    searchGroup->setObjectName(QStringLiteral("分组框1"));
    searchBox_ = new QLineEdit(searchGroup);
    searchBox_->setObjectName(QStringLiteral("编辑框_查单号"));
    searchBox_->setAccessibleName(searchGroup->title());
    auto* searchButton = button("按钮_搜索", "搜索", searchGroup);
    auto* searchRow = new QHBoxLayout(searchGroup);
    searchRow->addWidget(searchBox_, 1);
    searchRow->addWidget(searchButton);

    view_ = new QTreeView(this);
    view_->setObjectName(QStringLiteral("超级列表框1"));
    // Columns: 0 number, 1 receipt number, 2 sale time, 3 quantity, 4 amount, 5 cashier, 6 note.
    // The totals and showStoredTotals use columns 3 and 4.
    rows_ = new ReportListModel({QStringLiteral("序号"), QStringLiteral("销售票号"), QStringLiteral("销售时间"),
                                 QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("收银员"),
                                 QStringLiteral("备注")},
                                view_);
    // Quantities and amounts right-aligned, so the digits line up.
    for (int column = 3; column <= 4; ++column) rows_->setAlignment(column, Qt::AlignRight);
    for (int column = 5; column <= 6; ++column) rows_->setAlignment(column, Qt::AlignHCenter);
    setUpReportView(view_, rows_, {50, 90, 126, 50, 80, 60, 115});
    widenMoneyColumns(view_, {4});
    view_->setAccessibleName(QStringLiteral("销售记录"));
    // A receipt number and a sale time are read whole, whatever the font.
    widenColumnFor(view_, 1, QStringLiteral("0000000000000"));
    widenColumnFor(view_, 2, QStringLiteral("2026年12月31日23时59分59秒"));
    // Right-clicks raise customContextMenuRequested, so showPopup can decide whether to show the
    // menu.
    view_->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* totals = new QFrame(this);
    totals->setObjectName(QStringLiteral("外形框1"));
    totals->setFrameShape(QFrame::StyledPanel);
    totalQuantity_ = label("标签_销售数量", "", totals);
    totalAmount_ = label("标签_总金额", "", totals);
    totalCharged_ = label("标签_折后总额", "", totals);
    totalCharged_->setToolTip(QStringLiteral("各单实收（折后）之和；未记录付款的旧单按总金额计"));
    auto* totalsRow = new QHBoxLayout(totals);
    QLabel* quantityCaption = label("标签1", "销售总量：", totals);
    quantityCaption->setBuddy(totalQuantity_);
    QLabel* amountCaption = label("标签2", "总金额：", totals);
    amountCaption->setBuddy(totalAmount_);
    totalsRow->addWidget(quantityCaption);
    totalsRow->addWidget(totalQuantity_, 1);
    totalsRow->addWidget(amountCaption);
    totalsRow->addWidget(totalAmount_, 1);
    QLabel* chargedCaption = label("标签3", "折后总额：", totals);
    chargedCaption->setBuddy(totalCharged_);
    totalsRow->addWidget(chargedCaption);
    totalsRow->addWidget(totalCharged_, 1);

    popup_ = new QMenu(QStringLiteral("菜单"), this);
    popup_->setObjectName(QStringLiteral("菜单"));
    QAction* detailsItem = popup_->addAction(QStringLiteral("查看详情"));
    detailsItem->setObjectName(QStringLiteral("查看详情"));
    QAction* deleteItem = popup_->addAction(QStringLiteral("删除记录"));
    deleteItem->setObjectName(QStringLiteral("删除记录"));

    auto* top = new QHBoxLayout;
    for (QPushButton* b : {queryButton, detailsButton_, returnButton_, bestSellersButton, exportButton, resetButton}) top->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(searchGroup);
    layout->addWidget(view_, 1);
    layout->addWidget(totals);

    connect(queryButton, &QPushButton::clicked, this, &SalesRecordsWindow::openQuery);
    connect(detailsButton_, &QPushButton::clicked, this, &SalesRecordsWindow::viewSaleDetails);
    connect(returnButton_, &QPushButton::clicked, this, &SalesRecordsWindow::returnGoods);
    connect(exportButton, &QPushButton::clicked, this, [this] { exportListToSpreadsheet(platform_, this, *rows_); });
    connect(resetButton, &QPushButton::clicked, this, &SalesRecordsWindow::initialiseData);
    // The dialog is opened without blocking and deleted when closed; showPeriod runs after open.
    connect(bestSellersButton, &QPushButton::clicked, this, [this] {
        auto* dialog = new BestSellersDialog(platform_, db_, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        dialog->showPeriod();
    });
    connect(searchButton, &QPushButton::clicked, this, &SalesRecordsWindow::searchByReceiptNumber);
    connect(searchBox_, &QLineEdit::returnPressed, this, &SalesRecordsWindow::searchByReceiptNumber);
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &SalesRecordsWindow::selectionChanged);
    connect(view_, &QTreeView::doubleClicked, this, &SalesRecordsWindow::viewSaleDetails);
    connect(view_, &QTreeView::customContextMenuRequested, this, &SalesRecordsWindow::showPopup);
    connect(detailsItem, &QAction::triggered, this, &SalesRecordsWindow::viewSaleDetails);
    connect(deleteItem, &QAction::triggered, this, &SalesRecordsWindow::deleteSaleRecord);

    // The delete menu item stays enabled for everyone; deleteSaleRecord checks the user's role
    // itself.
    if (!user_.isAdministrator()) {
        exportButton->setEnabled(false);
        resetButton->setEnabled(false);
    }
    detailsButton_->setEnabled(false);
    // The list starts with today's sales by the platform clock; if the query fails, the list is
    // left empty after a message.
    fillRecordList(SalesSearch(db_).todaysSales(platform_.clock().now()));
    refreshRecordTotals();
    nameInputsAfterLabels(this);
    fitOnScreen(this);
}

// Replaces the rows with a listing, or clears them and tells the user when the listing failed. It
// clears the selection first, so no selection survives into rows it no longer matches. Callers
// refresh the totals themselves.
bool SalesRecordsWindow::fillRecordList(SaleListing sales) {
    view_->selectionModel()->clear();
    if (!sales.ok()) {
        rows_->clear();
        platform_.prompter().tell(this, QStringLiteral("查询失败！"));
        return false;
    }
    rows_->setRows(salesRecordRows(sales));
    return true;
}

// Sums one column over all rows, rounds the sum to two places and turns it into text; e.g.
// quantities 1, 2 and 3 sum to 6.
QString SalesRecordsWindow::sumRecordColumn(int column) const { return numberText(round2(columnSum(rows_->rows(), column))); }

void SalesRecordsWindow::refreshRecordTotals() {
    totalQuantity_->setText(sumRecordColumn(3));
    totalAmount_->setText(formatMoneyText(sumRecordColumn(4)));
    // Index 7 lies past the seven headed columns; it is read from the rows salesRecordRows builds,
    // and the tooltip above describes it as the charged total.
    totalCharged_->setText(formatMoneyText(sumRecordColumn(7)));
}

// An empty box is refused before any query. Otherwise the list shows every sale whose number
// contains the text.
void SalesRecordsWindow::searchByReceiptNumber() {
    if (searchBox_->text().isEmpty()) {
        platform_.prompter().tell(this, QStringLiteral("内容不能为空！"));
        return;
    }
    fillRecordList(SalesSearch(db_).salesWithNumberContaining(searchBox_->text()));
    refreshRecordTotals();
}

// An emptied selection returns early, so the buttons stay enabled and selectedRecordId_ keeps the
// last chosen id.
void SalesRecordsWindow::selectionChanged() {
    const QModelIndexList selected = view_->selectionModel()->selectedRows();
    if (selected.isEmpty()) return;
    detailsButton_->setEnabled(true);
    returnButton_->setEnabled(true);
    selectedRecordId_ = rows_->rowId(selected.first().row());
}

// detailsRequested is emitted before the window opens. The window is opened without blocking and
// deletes itself when closed, while its receiptChanged keeps this list's row and totals in step.
void SalesRecordsWindow::viewSaleDetails() {
    emit detailsRequested(selectedRecordId_);
    auto* details = new SaleDetailsWindow(platform_, db_, user_, selectedRecordId_, this);
    details->setAttribute(Qt::WA_DeleteOnClose);
    connect(details, &SaleDetailsWindow::receiptChanged, this, &SalesRecordsWindow::showStoredTotals);
    details->open();
}

// A corrected receipt shows its new quantity and amount, and the totals follow.
void SalesRecordsWindow::showStoredTotals(qint64 recordId) {
    // If the totals cannot be read, the row and the totals stay as they were. Every row with a
    // matching id is updated.
    const std::optional<SalesBook::Totals> totals = SalesBook(db_).receiptTotals(recordId);
    if (!totals) return;
    for (int row = 0; row < rows_->rowCount(); ++row) {
        if (rows_->rowId(row) != recordId) continue;
        rows_->setCell(row, 3, totals->quantity);
        rows_->setCell(row, 4, totals->amount);
    }
    refreshRecordTotals();
}

// Returns the opened dialog, or nullptr when no sale is chosen or showSale refused it; showSale
// has then already told the user why.
ReturnDialog* SalesRecordsWindow::returnGoods() {
    if (selectedRecordId_ == 0) {
        platform_.prompter().tell(this, QStringLiteral("请选择要退货的销售单！"));
        return nullptr;
    }
    auto* dialog = new ReturnDialog(platform_, db_, user_, dataDirectory_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (!dialog->showSale(selectedRecordId_)) {
        // The dialog was never shown, so WA_DeleteOnClose would not delete it; it is deleted
        // explicitly.
        dialog->deleteLater();
        return nullptr;
    }
    // Afterwards the list shows the sale with its returns, the new one among them.
    connect(dialog, &ReturnDialog::returned, this, [this, dialog] {
        searchBox_->setText(dialog->originalNumber());
        searchByReceiptNumber();
    });
    // Window-modal: only this window and its parents are blocked while the return is entered.
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    return dialog;
}

// The menu appears only over a row. The position comes in viewport coordinates and is mapped to
// the screen for popup.
void SalesRecordsWindow::showPopup(const QPoint& at) {
    if (!view_->indexAt(at).isValid()) return;
    popup_->popup(view_->viewport()->mapToGlobal(at));
}

// Administrators only. After deleteSale succeeds, the selection is cleared, the row is removed,
// the rows are renumbered 1..n and the totals are summed again.
void SalesRecordsWindow::deleteSaleRecord() {
    Prompter& prompter = platform_.prompter();
    if (!user_.isAdministrator()) {
        prompter.tell(this, QStringLiteral("只有管理员才有删除权限！"), MessageIcon::None, QStringLiteral("提示"));
        return;
    }
    const QModelIndexList selected = view_->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        prompter.tell(this, QStringLiteral("请选择要删除的行！"), MessageIcon::None, QStringLiteral("提示："));
        return;
    }
    if (!prompter.confirm(this, QStringLiteral("确定删除该销售记录吗？"), MessageIcon::None,
                          QStringLiteral("信息："), DefaultButton::Negative))
        return;
    const int row = selected.first().row();
    if (!SalesBook(db_).deleteSale(rows_->rowId(row))) {
        prompter.tell(this, failureMessage(QStringLiteral("数据删除失败"), db_.problem()));
        return;
    }
    view_->selectionModel()->clear();
    rows_->removeRowAt(row);
    for (int i = 0; i < rows_->rowCount(); ++i) rows_->setCell(i, 0, QString::number(i + 1));
    refreshRecordTotals();
}

// The query dialog receives this window, opens without blocking and deletes itself when closed.
void SalesRecordsWindow::openQuery() {
    auto* dialog = new QueryDialog(platform_, db_, *this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// The confirmation defaults to the negative answer. The proposed backup name begins with today's
// short date text. An empty answer from the file dialog ends without a message.
void SalesRecordsWindow::initialiseData() {
    Prompter& prompter = platform_.prompter();
    if (!prompter.confirm(this, QStringLiteral("确定初始化吗,并备份数据吗 ？"), MessageIcon::None,
                          QStringLiteral("提示"), DefaultButton::Negative))
        return;
    FileDialogRequest request;
    request.caption = QStringLiteral("备份数据");
    request.filter = QStringLiteral("*.mdb (*)");
    request.proposedName = shortDateText(platform_.clock().now().date()) + QStringLiteral("查询结果.mdb");
    const QString chosen = prompter.saveFileName(this, request);
    // Cancelled, or an existing file kept: nothing happens and nothing needs saying.
    if (chosen.isEmpty()) return;
    QString backup = chosen;
    // A name without a suffix gets ".mdb", e.g. "备份" becomes "备份.mdb"; mayReplace receives both
    // the chosen and the final name.
    if (QFileInfo(chosen).suffix().isEmpty()) backup += QStringLiteral(".mdb");
    if (!mayReplace(prompter, this, chosen, backup)) return;
    DataInitialiser initialiser(db_);
    // A backup failure and a replace failure get different messages. Only Done emits dataReplaced.
    switch (initialiser.run(backup)) {
        case DataInitialiser::Result::BackupFailed:
            prompter.tell(this, failureMessage(QStringLiteral("初始化错误！"), initialiser.problem()));
            return;
        case DataInitialiser::Result::ReplaceFailed:
            prompter.tell(this, failureMessage(QStringLiteral("初始化失败！"), initialiser.problem()));
            return;
        case DataInitialiser::Result::Done:
            prompter.tell(this, QStringLiteral("初始化完成，并已备份！"));
            emit dataReplaced();
            return;
    }
}
