/*
 * Carries out actions on the whole sale on screen: cancel, hold, recall, split payment and
 * returns. It works through SaleLines for the lines, PaymentPanel for the amount received and
 * SaleSaver for the split state. Held sales are read and written by HeldSales in the data
 * directory. Dialogs are opened with open(), delete themselves on close and deliver their result
 * through the accepted signal to bringBack or takeSplit. paymentBeforeSplit_ keeps the payment
 * text from before the first split, so dropSplit and saleStored can put it back.
 */
#include "counter/SaleActions.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "counter/HeldSalesDialog.h"
#include "counter/MainWindowUi.h"
#include "counter/PaymentPanel.h"
#include "counter/SaleLines.h"
#include "counter/SaleSaver.h"
#include "counter/SplitPaymentDialog.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Prompter.h"
#include "records/ReturnDialog.h"
#include "store/StoreProblem.h"
#include "store/TextRules.h"
#include "widgets/DropDownEdit.h"

// Parented to the window, so the actions are deleted together with it.
SaleActions::SaleActions(Platform& platform, Database& db, const MainWindowUi& ui, SaleLines& lines,
                         PaymentPanel& payment, SaleSaver& saver, QString dataDirectory, QWidget* window)
    : QObject(window),
      platform_(platform),
      db_(db),
      ui_(ui),
      lines_(lines),
      payment_(payment),
      saver_(saver),
      dataDirectory_(std::move(dataDirectory)),
      window_(window) {}

void SaleActions::saleStored(bool wasSplit) {
    if (wasSplit) ui_.payment->setText(paymentBeforeSplit_);
}

void SaleActions::clearCounter() {
    // A split is undone first, so the payment text comes back and the cash due no longer replaces
    // the total.
    if (saver_.isSplit()) dropSplit();
    lines_.clearSale();
    lines_.resetEntry();
    // The payment is cleared after the lines, leaving the next customer with empty received and
    // change boxes.
    payment_.clearPayment();
    ui_.name->setFocus();
}

void SaleActions::cancelSale() {
    Prompter& prompter = platform_.prompter();
    if (lines_.lineCount() == 0) {
        prompter.tell(window_, QStringLiteral("没有可以取消的商品！"));
        return;
    }
    // The default button is the negative one, so an Enter pressed in haste keeps the sale.
    if (prompter.confirm(window_, QStringLiteral("确定取消本单吗？本单的商品将全部清除。"), MessageIcon::Question,
                         QStringLiteral("提示"), DefaultButton::Negative))
        clearCounter();
}

void SaleActions::holdSale() {
    Prompter& prompter = platform_.prompter();
    if (lines_.lineCount() == 0) {
        prompter.tell(window_, QStringLiteral("没有可以挂单的商品！"));
        return;
    }
    HeldSales::Sale sale;
    sale.heldAt = formatDateTimeText(platform_.clock().now());
    sale.cashier = ui_.cashier->text();
    for (int row = 0; row < lines_.lineCount(); ++row) {
        // Five cells per line, in the order restoreLine later takes them back; the line number is
        // not kept.
        sale.lines << QStringList{lines_.cell(row, SaleLines::Name), lines_.cell(row, SaleLines::Quantity),
                                  lines_.cell(row, SaleLines::UnitPrice), lines_.cell(row, SaleLines::Amount),
                                  lines_.cell(row, SaleLines::Discounted)};
    }
    sale.discountOn = ui_.discountSwitch->isChecked();
    sale.discountRate = ui_.discountCombo->currentText();
    sale.customer = ui_.customer->text();
    sale.phone = ui_.phone->text();
    sale.payment = ui_.payment->text();
    sale.note = ui_.notes->toPlainText();
    HeldSales held(dataDirectory_);
    // When parking fails the counter is not cleared, so nothing is lost.
    if (!held.add(sale)) {
        prompter.tell(window_, failureMessage(QStringLiteral("挂单失败！本单仍在屏幕上。"), held.problem()), MessageIcon::Error);
        return;
    }
    clearCounter();
}

void SaleActions::recallSale() {
    Prompter& prompter = platform_.prompter();
    // Only an empty counter takes a held sale back, so recalled lines never mix with new ones.
    if (lines_.lineCount() > 0) {
        prompter.tell(window_, QStringLiteral("当前还有未保存的商品：请先保存、挂单或取消本单，再取单。"));
        return;
    }
    // Held in a shared pointer so it outlives this function and stays alive for the lambda
    // connected below.
    auto held = std::make_shared<HeldSales>(dataDirectory_);
    auto* dialog = new HeldSalesDialog(*held, prompter, window_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const bool read = dialog->fill();
    // A failed read says nothing more here; a read that finds no held sales tells the cashier so.
    if (!read || dialog->isEmpty()) {
        if (read) prompter.tell(window_, QStringLiteral("没有挂起的销售单。"));
        // The dialog was never opened, so WA_DeleteOnClose would not remove it; it is deleted
        // explicitly.
        dialog->deleteLater();
        return;
    }
    connect(dialog, &QDialog::accepted, this, [this, dialog, held] { bringBack(*held, dialog->chosen()); });
    dialog->open();
}

void SaleActions::bringBack(HeldSales& held, const HeldSales::Sale& sale) {
    Prompter& prompter = platform_.prompter();
    // Taken out of the file first: a sale is never both parked and on screen.
    if (!held.remove(sale.id)) {
        prompter.tell(window_, failureMessage(QStringLiteral("取单失败！"), held.problem()), MessageIcon::Error);
        return;
    }
    // restoreLine numbers each line and refreshes the totals.
    for (const QStringList& line : sale.lines) lines_.restoreLine(line);
    ui_.discountSwitch->setChecked(sale.discountOn);
    ui_.discountCombo->setEditText(sale.discountRate);
    ui_.customer->setText(sale.customer);
    ui_.phone->setText(sale.phone);
    // An empty stored payment leaves the payment already on screen.
    if (!sale.payment.isEmpty()) ui_.payment->setText(sale.payment);
    ui_.name->setFocus();
}

void SaleActions::splitPayment() {
    Prompter& prompter = platform_.prompter();
    if (lines_.lineCount() == 0) {
        prompter.tell(window_, QStringLiteral("没有可以付款的商品！"));
        return;
    }
    QStringList methods;
    for (int i = 0; i < ui_.paymentCombo->count(); ++i) methods << ui_.paymentCombo->itemText(i);
    // With no payment methods configured, cash is offered as the only one.
    if (methods.isEmpty()) methods << QStringLiteral("现金");
    auto* dialog = new SplitPaymentDialog(lines_.sumSaleColumn(SaleLines::Discounted), methods, prompter, window_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] { takeSplit(dialog->parts()); });
    dialog->open();
}

void SaleActions::takeSplit(const QList<SalesBook::Payment>& parts) {
    // Only the first split saves the payment text, so a second split before saving still gives
    // back the original.
    if (!saver_.isSplit()) paymentBeforeSplit_ = ui_.payment->text();
    saver_.setSplit(parts);
    QStringList shown;
    // Stays 0.00 when no part is cash; when several parts are cash, the last one counts.
    QString cash = QStringLiteral("0.00");
    for (const SalesBook::Payment& part : parts) {
        shown << part.method + QLatin1Char(' ') + part.amount;
        if (part.method == QStringLiteral("现金")) cash = part.amount;
    }
    // The receipt names every part; change is given from the cash part only.
    ui_.payment->setText(shown.join(QStringLiteral("、")));
    // The cash due is set before the amount is written, so the change is computed against the cash
    // part: cash 50.00 gives change 0.00.
    payment_.setCashDue(cash);
    payment_.writeReceived(cash);
}

void SaleActions::dropSplit() {
    saver_.clearSplit();
    payment_.clearCashDue();
    ui_.payment->setText(paymentBeforeSplit_);
}

void SaleActions::returnGoods(const CurrentUser& user) {
    // No dialog is opened when the user may not take returns.
    if (!ReturnDialog::mayTakeReturns(platform_, db_, user, window_)) return;
    auto* dialog = new ReturnDialog(platform_, db_, user, dataDirectory_, window_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal, so the counter window waits while the return dialog is open.
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}
