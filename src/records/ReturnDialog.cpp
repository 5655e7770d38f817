/*
 * Takes goods back against an earlier sale. The clerk finds the original receipt by number, and
 * the table lists each of its lines with what was sold, already returned and still returnable. The
 * quantities typed in the last column drive the refund shown below. confirmReturn checks those
 * quantities and the user's right to take returns, asks for confirmation and stores the return
 * through SaleReturns, then prints a refund receipt and, for cash, may open the drawer. original_
 * holds the sale last shown, and its items line up with the table's rows by index.
 */
#include "records/ReturnDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "devices/CashDrawer.h"
#include "platform/Clock.h"
#include "platform/OffTheWindow.h"
#include "platform/Platform.h"
#include "platform/Prompter.h"
#include "platform/TillSettings.h"
#include "receipt/ReceiptOutput.h"
#include "store/ConfigReaders.h"
#include "store/NumberRules.h"
#include "store/PaymentMethods.h"
#include "store/ShopSettings.h"
#include "store/TextRules.h"
#include "widgets/AccessibleNames.h"
#include "widgets/DropDownEdit.h"
#include "widgets/Named.h"
#include "widgets/QueryFill.h"
#include "widgets/ScreenFit.h"

namespace {

// The order matches the header titles. Columns is the count, used to size the table.
enum Column { Name, Price, Sold, Returned, Returnable, Quantity, Columns };

// Only the enabled flag is set, so the cell can be neither edited nor selected.
QTableWidgetItem* fixedCell(const QString& text, bool number) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

}  // namespace

ReturnDialog::ReturnDialog(Platform& platform, Database& db, CurrentUser user, QString dataDirectory, QWidget* parent)
    : QDialog(parent), platform_(platform), db_(db), user_(std::move(user)), dataDirectory_(std::move(dataDirectory)) {
    setObjectName(QStringLiteral("ReturnDialog"));
    setWindowTitle(QStringLiteral("退货"));
    resize(560, 420);

    number_ = named(new QLineEdit(this), "编辑框_原单号");
    number_->setPlaceholderText(QStringLiteral("输入或扫描原单号"));
    auto* numberLabel = new QLabel(QStringLiteral("原单号："), this);
    numberLabel->setBuddy(number_);
    auto* find = named(new QPushButton(QStringLiteral("查找"), this), "按钮_查找原单");
    find->setAutoDefault(false);
    saleInfo_ = named(new QLabel(this), "标签_原单");

    table_ = named(new QTableWidget(0, Columns, this), "表格_退货商品");
    table_->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("单价"), QStringLiteral("已售"),
                                       QStringLiteral("已退"), QStringLiteral("可退"), QStringLiteral("退货数量")});
    table_->setAccessibleName(QStringLiteral("退货商品"));
    // The numbers take what they need; the product's name the rest.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
    table_->verticalHeader()->setVisible(false);

    method_ = named(new DropDownEdit(true, this), "组合框_退款方式");
    note_ = named(new QLineEdit(this), "编辑框_退货备注");
    // The note is limited to 200 characters.
    note_->setMaxLength(200);
    refund_ = named(new QLabel(QStringLiteral("0.00"), this), "标签_退款金额");
    QFont large = refund_->font();
    large.setPointSizeF(large.pointSizeF() * 1.5);
    large.setBold(true);
    refund_->setFont(large);

    confirm_ = named(new QPushButton(QStringLiteral("确定退货"), this), "按钮_确定退货");
    confirm_->setAutoDefault(false);
    // Stays disabled until a sale with at least one line has been shown.
    confirm_->setEnabled(false);
    auto* cancel = named(new QPushButton(QStringLiteral("取消"), this), "按钮_取消");
    cancel->setAutoDefault(false);

    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(numberLabel);
    numberRow->addWidget(number_, 1);
    numberRow->addWidget(find);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("退款方式："), method_);
    form->addRow(QStringLiteral("备注："), note_);
    form->addRow(QStringLiteral("退款金额："), refund_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(confirm_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(numberRow);
    layout->addWidget(saleInfo_);
    layout->addWidget(table_, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);

    Prompter& prompter = platform_.prompter();
    fillComboFromRows(*method_, PaymentMethods(db_).all(), 0, false, prompter, this);
    // Cash is the method offered first. confirmReturn compares the method with this same text when
    // it decides whether to open the drawer.
    method_->setEditText(QStringLiteral("现金"));
    // The print options are read once, here, and used for every refund receipt this dialog prints.
    printOptions_ = readPrintOptions(db_, prompter, this);

    connect(find, &QPushButton::clicked, this, &ReturnDialog::findSale);
    connect(number_, &QLineEdit::returnPressed, this, &ReturnDialog::findSale);
    // Every edited cell recomputes the refund. showSale blocks these signals while it fills the
    // table.
    connect(table_, &QTableWidget::itemChanged, this, &ReturnDialog::showRefund);
    connect(confirm_, &QPushButton::clicked, this, &ReturnDialog::confirmReturn);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    nameInputsAfterLabels(this);
    fitOnScreen(this);
}

bool ReturnDialog::mayTakeReturns(Platform& platform, Database& db, const CurrentUser& user, QWidget* owner) {
    // No value means the question could not be answered, which is told apart from a plain refusal.
    const std::optional<bool> allowed = SaleReturns(db).allowedFor(user);
    if (!allowed) {
        platform.prompter().tell(owner, QStringLiteral("查询失败！"));
        return false;
    }
    if (!*allowed) {
        platform.prompter().tell(owner, QStringLiteral("只有管理员才能退货（可在“软件设置”中允许收银员退货）！"));
        return false;
    }
    return true;
}

bool ReturnDialog::findSale() {
    Prompter& prompter = platform_.prompter();
    const QString number = number_->text().trimmed();
    if (number.isEmpty()) {
        prompter.tell(this, QStringLiteral("请输入原单号！"));
        number_->setFocus();
        return false;
    }
    SaleReturns returns(db_);
    // findReceipt returns no value when the search failed, and 0 when no sale has that number.
    const std::optional<qint64> receipt = returns.findReceipt(number);
    if (!receipt) {
        prompter.tell(this, returns.problem(), MessageIcon::Warning);
        return false;
    }
    if (*receipt == 0) {
        prompter.tell(this, QStringLiteral("找不到单号为 %1 的销售单！").arg(number));
        // The text is selected so the next scan or typing replaces it.
        number_->selectAll();
        return false;
    }
    return showSale(*receipt);
}

bool ReturnDialog::showSale(qint64 receipt) {
    SaleReturns returns(db_);
    const std::optional<SaleReturns::Original> found = returns.original(receipt);
    if (!found) {
        platform_.prompter().tell(this, returns.problem(), MessageIcon::Warning);
        return false;
    }
    original_ = *found;
    // The box is set to the number stored with the sale, whatever form it was typed in.
    number_->setText(original_.receiptNumber);
    saleInfo_->setText(QStringLiteral("原单 %1，%2，收银员 %3")
                           .arg(original_.receiptNumber, storedDateTimeDisplayText(original_.time), original_.cashier));
    // With the table's signals blocked, filling the rows does not call showRefund once per cell.
    // It is called a single time at the end.
    const QSignalBlocker quiet(table_);
    table_->setRowCount(0);
    for (const SaleReturns::Item& item : original_.items) {
        const int row = table_->rowCount();
        table_->insertRow(row);
        table_->setItem(row, Name, fixedCell(item.name, false));
        table_->setItem(row, Price, fixedCell(item.price, true));
        table_->setItem(row, Sold, fixedCell(numberText(item.sold), true));
        table_->setItem(row, Returned, fixedCell(numberText(item.returned), true));
        // A line returned beyond what was sold would give a negative number, so 0 is shown
        // instead.
        table_->setItem(row, Returnable, fixedCell(numberText(std::max(0.0, item.returnable())), true));
        auto* quantity = new QTableWidgetItem(QStringLiteral("0"));
        quantity->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A line with nothing left to return gets a read-only quantity, still showing 0.
        if (item.returnable() <= 0) quantity->setFlags(Qt::ItemIsEnabled);
        table_->setItem(row, Quantity, quantity);
    }
    confirm_->setEnabled(!original_.items.isEmpty());
    showRefund();
    return true;
}

bool ReturnDialog::wanted(QList<SaleReturns::Wanted>* items, QString* problem) const {
    // The loop stops at the shorter of the table and original_.items, so a row never reads an item
    // that is not there.
    for (int row = 0; row < table_->rowCount() && row < original_.items.size(); ++row) {
        const QString text = table_->item(row, Quantity)->text().trimmed();
        bool number = false;
        // A blank cell counts as 0. "abc" fails the number test, "-1" is refused as negative, and
        // "2.5" is taken as 2.5.
        const double quantity = text.isEmpty() ? 0 : text.toDouble(&number);
        const SaleReturns::Item& item = original_.items[row];
        if (!text.isEmpty() && !number) {
            *problem = QStringLiteral("“%1”的退货数量必须是数字！").arg(item.name);
            return false;
        }
        if (quantity < 0) {
            *problem = QStringLiteral("“%1”的退货数量不能是负数！").arg(item.name);
            return false;
        }
        // Only positive quantities go into the list, exactly as they were typed.
        if (quantity > 0) items->append({item.name, item.price, quantity});
    }
    return true;
}

void ReturnDialog::showRefund() {
    QList<SaleReturns::Wanted> items;
    QString problem;
    // A quantity that can't be read shows a dash instead of an amount.
    if (!wanted(&items, &problem)) {
        refund_->setText(QStringLiteral("—"));
        return;
    }
    double refund = 0;
    for (const SaleReturns::Wanted& want : items) {
        // Each wanted line is matched by name and price. Its quantity is capped at what is still
        // returnable, so wanting 3 where 2 remain refunds 2.
        for (const SaleReturns::Item& item : std::as_const(original_.items))
            if (item.name == want.name && item.price == want.price)
                refund += SaleReturns::refundFor(item, std::min(want.quantity, item.returnable()));
    }
    refund_->setText(moneyText(refund));
}

QString ReturnDialog::refundShown() const { return refund_->text(); }

void ReturnDialog::confirmReturn() {
    Prompter& prompter = platform_.prompter();
    QList<SaleReturns::Wanted> items;
    QString problem;
    if (!wanted(&items, &problem)) {
        prompter.tell(this, problem);
        return;
    }
    // The right to take returns is checked again here, just before storing.
    if (!mayTakeReturns(platform_, db_, user_, this)) return;
    SaleReturns returns(db_);
    const QString method = method_->currentText().trimmed();
    // The question is asked only when there are items and a method. Otherwise the request goes
    // straight to storeReturn, which reports its own problem.
    if (!items.isEmpty() && !method.isEmpty() &&
        !prompter.confirm(this, QStringLiteral("确定退货吗？将以“%1”退给顾客 %2 元。").arg(method, refund_->text()),
                          MessageIcon::Question, QStringLiteral("提示"), DefaultButton::Negative))
        return;
    // The till's name comes from the settings in the data directory.
    const TillSettings till(dataDirectory_);
    const std::optional<SaleReturns::Stored> stored = returns.storeReturn(
        {original_.id, items, method, platform_.clock().now(), user_.name, till.tillName(), note_->text()});
    if (!stored) {
        prompter.tell(this, returns.problem(), MessageIcon::Warning);
        // Another till may have taken goods back meanwhile: show what is left now.
        if (original_.id != 0) showSale(original_.id);
        return;
    }
    // The signal goes out before printing, so listeners learn of the stored return even when
    // printing has trouble.
    emit returned(stored->id);
    printRefund(*stored);
    // The drawer is opened only when the method is exactly 现金.
    if (method == QStringLiteral("现金")) openDrawerForCash();
    accept();
}

void ReturnDialog::printRefund(const SaleReturns::Stored& stored) {
    const SalesBook::Sale& sale = stored.sale;
    // The content is kept in a member because the output reads it later through the lambda. It is
    // reset first so nothing from an earlier refund remains.
    ReceiptContent& content = refundReceipt_;
    content = ReceiptContent{};
    content.shopName = readConfigText(db_, platform_.prompter(), ShopSetting::ShopName, this);
    content.receiptNumber = sale.receiptNumber;
    content.time = formatDateTimeText(sale.time);
    for (const SalesBook::Line& line : sale.lines) content.lines.append({line.name, line.quantity, line.price, line.amount});
    content.totalQuantity = sale.quantity;
    content.totalAmount = sale.amount;
    // The first payment's amount serves as both the discounted total and the money received, so
    // the change is always 0.00.
    content.discountedTotal = sale.payments.value(0).amount;
    content.received = sale.payments.value(0).amount;
    content.change = QStringLiteral("0.00");
    content.cashier = sale.cashier;
    content.paymentMethod = sale.payments.value(0).method;
    content.note = QStringLiteral("退货单  原单：%1\n退款：%2 元（%3）\n")
                       .arg(original_.receiptNumber, stored.refund, sale.payments.value(0).method) +
                   readConfigText(db_, platform_.prompter(), ShopSetting::Notes, this);
    // The output is given the parent window when there is one, since this dialog is accepted right
    // after printing.
    auto* output = new ReceiptOutput(platform_, db_, printOptions_, parentWidget() ? parentWidget() : this,
                                     [this] { return refundReceipt_; }, dataDirectory_);
    output->printStored();
    // The output is released with deleteLater once printStored has returned.
    output->deleteLater();
}

void ReturnDialog::openDrawerForCash() {
    const ReceiptPrinterSettings printer = TillSettings(dataDirectory_).receiptPrinter();
    // Nothing happens unless the receipt printer is set to open the drawer for cash.
    if (!printer.opensDrawerOnCash()) return;
    // The drawer is opened through callOffTheWindow. A failure only warns, because the return is
    // already saved.
    const SendResult opened = callOffTheWindow<SendResult>([printer] { return CashDrawer(printer).open(); });
    if (!opened.ok) platform_.prompter().tell(this, QStringLiteral("退货已保存。") + opened.problem, MessageIcon::Warning);
}
