/*
 * A dialog with maxParts rows, each holding an editable payment-method box and an amount box.
 * Every edit to an amount recomputes, in cents, how far the entered amounts are from the amount
 * due and shows that below the rows. 确定 runs problemWithParts; only when it finds no problem are
 * the parts kept in parts_ and the dialog accepted. Callers read parts() after acceptance.
 */
#include "counter/SplitPaymentDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "platform/Prompter.h"
#include "store/NumberRules.h"
#include "widgets/AccessibleNames.h"
#include "widgets/Named.h"
#include "widgets/ScreenFit.h"

namespace {

// Money is compared in cents, so 0.1 + 0.2 adds up to 0.30 as the customer counts it.
qint64 cents(const QString& money) { return qRound64(numberOf(money) * 100); }

// Turns cents back into money text, for example 1234 becomes 12.34.
QString moneyOfCents(qint64 value) { return formatMoneyText(numberText(static_cast<double>(value) / 100)); }

}  // namespace

SplitPaymentDialog::SplitPaymentDialog(const QString& amountDue, const QStringList& methods, Prompter& prompter,
                                       QWidget* parent)
    : QDialog(parent), amountDue_(formatMoneyText(amountDue)), prompter_(prompter) {
    setObjectName(QStringLiteral("SplitPaymentDialog"));
    setWindowTitle(QStringLiteral("分开付款"));
    auto* due = named(new QLabel(QStringLiteral("应收：%1 元").arg(amountDue_), this), "标签_应收");
    auto* grid = new QGridLayout;
    for (int i = 0; i < maxParts; ++i) {
        auto* method = named(new QComboBox(this), QStringLiteral("组合框_付款方式%1").arg(i + 1).toUtf8().constData());
        method->setEditable(true);
        method->addItems(methods);
        // Only the first two rows start with a method, the first and second in the list. Later
        // rows, or rows past a short list, start blank at index -1.
        method->setCurrentIndex(i < methods.size() && i < 2 ? i : -1);
        auto* amount = named(new QLineEdit(this), QStringLiteral("编辑框_金额%1").arg(i + 1).toUtf8().constData());
        // The pattern allows an optional minus sign, up to 10 whole digits and up to two decimals.
        // A negative or zero amount is let through here and refused by problemWithParts.
        amount->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,10}(\\.[0-9]{0,2})?")), amount));
        auto* label = new QLabel(QStringLiteral("第 %1 种：").arg(i + 1), this);
        label->setBuddy(method);
        amount->setAccessibleName(QStringLiteral("第 %1 种金额").arg(i + 1));
        grid->addWidget(label, i, 0);
        grid->addWidget(method, i, 1);
        grid->addWidget(amount, i, 2);
        methods_ << method;
        amounts_ << amount;
        // The remainder label follows every keystroke in any amount box.
        connect(amount, &QLineEdit::textChanged, this, &SplitPaymentDialog::showRemainder);
    }
    remainder_ = named(new QLabel(this), "标签_还差");
    auto* ok = named(new QPushButton(QStringLiteral("确定"), this), "按钮_确定");
    ok->setDefault(true);
    auto* cancel = named(new QPushButton(QStringLiteral("取消"), this), "按钮_取消");
    // Without auto-default on 取消, Enter in the dialog goes to the default 确定.
    cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(due);
    layout->addLayout(grid);
    layout->addWidget(remainder_);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &SplitPaymentDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Shown once at the start, with every box empty, so the label reads the whole amount due as
    // still owed.
    showRemainder();
    nameInputsAfterLabels(this);
    fitOnScreen(this);
}

void SplitPaymentDialog::showRemainder() {
    qint64 entered = 0;
    for (QLineEdit* amount : amounts_) entered += cents(amount->text());
    // A positive left is still owed and a negative one is overpaid: due 100.00 with 120.00 entered
    // gives -2000 cents, shown as 多了 20.00 元.
    const qint64 left = cents(amountDue_) - entered;
    remainder_->setText(left == 0   ? QStringLiteral("金额正好。")
                        : left > 0 ? QStringLiteral("还差 %1 元。").arg(moneyOfCents(left))
                                   : QStringLiteral("多了 %1 元。").arg(moneyOfCents(-left)));
}

// Rows with an empty amount are skipped, and the rest are checked in order, with the first problem
// found returned. When that happens, parts holds only the rows taken before it. Taken amounts are
// rewritten via moneyOfCents, so 50.5 is kept as 50.50.
QString SplitPaymentDialog::problemWithParts(QList<SalesBook::Payment>* parts) const {
    parts->clear();
    qint64 entered = 0;
    for (int i = 0; i < maxParts; ++i) {
        const QString amount = amounts_[i]->text().trimmed();
        if (amount.isEmpty()) continue;
        const QString method = methods_[i]->currentText().trimmed();
        const qint64 value = cents(amount);
        if (value <= 0) return QStringLiteral("第 %1 种付款的金额应大于 0。").arg(i + 1);
        if (method.isEmpty()) return QStringLiteral("请选择第 %1 种付款的方式。").arg(i + 1);
        // A method typed twice is refused rather than merged, so each method appears once among
        // the parts.
        for (const SalesBook::Payment& earlier : *parts)
            if (earlier.method == method) return QStringLiteral("付款方式“%1”写了两次，请合在一起。").arg(method);
        parts->append({method, moneyOfCents(value)});
        entered += value;
    }
    // A single filled row is refused even when it matches the amount due, because that is a plain
    // payment.
    if (parts->size() < 2) return QStringLiteral("分开付款至少要有两种付款方式。");
    const qint64 left = cents(amountDue_) - entered;
    // The total must match the amount due to the cent; due 100 with parts 60 and 30 reports 10.00
    // still owed.
    if (left != 0)
        return left > 0 ? QStringLiteral("各种付款加起来还差 %1 元，应正好是 %2 元。").arg(moneyOfCents(left), amountDue_)
                        : QStringLiteral("各种付款加起来多了 %1 元，应正好是 %2 元（找零只从现金里给）。")
                              .arg(moneyOfCents(-left), amountDue_);
    return QString();
}

void SplitPaymentDialog::confirm() {
    QList<SalesBook::Payment> parts;
    const QString problem = problemWithParts(&parts);
    if (!problem.isEmpty()) {
        prompter_.tell(this, problem, MessageIcon::Warning, QStringLiteral("提示"));
        return;
    }
    // parts_ is replaced only on success, so cancelling or a refused attempt leaves the earlier
    // parts in place.
    parts_ = parts;
    accept();
}
