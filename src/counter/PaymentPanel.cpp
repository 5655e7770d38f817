/*
 * Drives the payment side of the counter: the discount and payment-method switches, the amount
 * received and its change, quick amounts from a list or the mouse wheel, and whether the sale time
 * may be edited. The change is the amount received minus the amount due. The amount due is the
 * sale lines' total, or the cash part held in cashDue_ during a split payment. Typing in the
 * received box only restarts a single-shot timer, so the change follows a pause. writeReceived and
 * settleChange compute it at once for amounts the program writes and before printing or saving.
 */
#include "counter/PaymentPanel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>

#include "counter/MainWindowUi.h"
#include "counter/SaleLines.h"
#include "platform/Prompter.h"
#include "store/Database.h"
#include "store/DiscountRates.h"
#include "store/NumberRules.h"
#include "store/ShopSettings.h"
#include "store/StoreProblem.h"
#include "widgets/DropDownEdit.h"
#include "widgets/WheelNotches.h"

namespace {
// The cashier may still be typing the amount; the change waits for a pause.
constexpr int typingPauseMs = 500;
// Interval handed to the shared clock timer when time editing is switched off again.
constexpr int clockPeriodMs = 999;
}  // namespace

PaymentPanel::PaymentPanel(Database& db, Prompter& prompter, const MainWindowUi& ui, const SaleLines& lines,
                           QObject* parent)
    : QObject(parent), db_(db), prompter_(prompter), ui_(ui), lines_(lines), changeDelay_(new QTimer(this)) {
    // The discount list is filled once, when the panel is built.
    ui_.discountCombo->replaceItems(discountRates());
    // Both money boxes take up to 12 whole digits and an optional point with up to 6 decimals:
    // "12.5" and "12." pass, "1,5" does not.
    for (QLineEdit* money : {ui_.received, ui_.change})
        money->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,12}(\\.[0-9]{0,6})?")), money));
    changeDelay_->setSingleShot(true);
    changeDelay_->setInterval(typingPauseMs);
    connect(changeDelay_, &QTimer::timeout, this, &PaymentPanel::computeChange);
    // Every keystroke restarts the timer, so the change is computed 500 ms after the last one;
    // setText does not emit textEdited, so writeReceived never starts it.
    connect(ui_.received, &QLineEdit::textEdited, changeDelay_, qOverload<>(&QTimer::start));

    connect(ui_.discountSwitch, &QCheckBox::clicked, this, &PaymentPanel::discountSwitched);
    connect(ui_.paymentSwitch, &QCheckBox::clicked, this, &PaymentPanel::paymentSwitched);
    connect(ui_.paymentCombo, qOverload<int>(&QComboBox::activated), this, &PaymentPanel::paymentPicked);
    connect(ui_.receivedCombo, qOverload<int>(&QComboBox::activated), this, &PaymentPanel::quickAmountPicked);
    // The wheel steps the amount both over the quick-amount list and over the box itself.
    for (QWidget* over : {static_cast<QWidget*>(ui_.receivedCombo), static_cast<QWidget*>(ui_.received)})
        connect(new WheelNotches(over), &WheelNotches::notch, this, &PaymentPanel::quickAmountWheel);
    connect(ui_.editTime, &QCheckBox::clicked, this, &PaymentPanel::timeEditingSwitched);
}

void PaymentPanel::writeReceived(const QString& money) {
    // A pending typing pause is dropped so the change is computed once, here, from the text just
    // written.
    changeDelay_->stop();
    ui_.received->setText(money);
    computeChange();
}

void PaymentPanel::computeChange() {
    changeDelay_->stop();
    const int column = ui_.discountSwitch->isChecked() ? SaleLines::Discounted : SaleLines::Amount;
    // During a split the cash part replaces the line total, so change counts against cash only.
    const QString due = cashDue_.isEmpty() ? lines_.sumSaleColumn(column) : cashDue_;
    // Received short of due gives a negative change: 50 against 62.30 gives -12.30, which is what
    // the box shows.
    const double change = numberOf(ui_.received->text()) - numberOf(due);
    ui_.change->setText(formatMoneyText(numberText(change)));
}

void PaymentPanel::settleChange() {
    // Nothing is pending when the timer is idle, so the change on screen is already current.
    if (changeDelay_->isActive()) computeChange();
}

void PaymentPanel::clearPayment() {
    changeDelay_->stop();
    cashDue_.clear();
    ui_.received->clear();
    ui_.change->clear();
}

QString PaymentPanel::shortfall() const {
    const QString due = cashDue_.isEmpty() ? lines_.sumSaleColumn(SaleLines::Discounted) : cashDue_;
    // Rounded to cents before the test, so a float remainder such as 0.000001 does not count as
    // missing: due 62.30 with 60 received returns 2.30, with 62.30 received it returns empty.
    const double missing = round2(numberOf(due) - numberOf(ui_.received->text()));
    return missing > 0 ? formatMoneyText(numberText(missing)) : QString();
}

void PaymentPanel::discountSwitched(bool on) {
    ui_.discountCombo->setEnabled(on);
    // Switching the discount on always starts from the first rate in the list.
    if (on) ui_.discountCombo->setCurrentIndex(0);
}

void PaymentPanel::paymentSwitched(bool on) {
    ui_.paymentCombo->setEnabled(on);
    if (on && ui_.paymentCombo->count() > 0) ui_.paymentCombo->setCurrentIndex(0);
    // The switch is stored as a shop setting; when storing fails the cashier is told, but the box
    // keeps the state just clicked.
    if (!ShopSettings(db_).writeSwitch(ShopSetting::PaymentListOn, on))
        prompter_.tell(ui_.paymentCombo->window(), failureMessage(QStringLiteral("数据修改失败"), db_.problem()));
}

void PaymentPanel::paymentPicked(int index) {
    if (index >= 0) ui_.payment->setText(ui_.paymentCombo->itemText(index));
}

void PaymentPanel::quickAmountPicked(int index) {
    // A picked quick amount is written through writeReceived, so the change appears without the
    // typing pause.
    if (index >= 0) writeReceived(formatMoneyText(ui_.receivedCombo->itemText(index)));
}

void PaymentPanel::quickAmountWheel(int direction) {
    // A notch away from the user lowers the amount by one, a notch towards it raises it; only the
    // whole part is kept, so any decimals are dropped.
    const int step = direction > 0 ? -1 : 1;
    const qint64 whole = wholeNumberOf(ui_.received->text());
    // At 0 or below a step down is ignored, so the wheel never makes the amount negative.
    if (whole <= 0 && step < 0) return;
    writeReceived(numberText(static_cast<double>(whole + step)));
}

void PaymentPanel::timeEditingSwitched(bool on) {
    ui_.time->setReadOnly(!on);
    // Only a time that can be changed is a stop for the Tab key.
    ui_.time->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
    if (on) {
        // While the time is editable the clock stops, so it does not overwrite what the cashier
        // types.
        ui_.clock->stop();
    } else {
        // Turning editing off restarts the clock, which takes the time box over again.
        ui_.clock->start(clockPeriodMs);
    }
}
