/*
 * Checks paying one sale by several methods through the split payment form, each test starting
 * from a till holding one line whose total is 33.25. answerSplit fills the open form and presses
 * 确定, payments reads the payment rows stored for the newest record, and the tests compare the
 * method box, the received amount and those rows. A split that doesn't add up is refused with a
 * prompt, and the sale falls back to one cash payment.
 */
#include <QComboBox>
#include <QTest>
#include <QTimer>

#include "CounterTestWindow.h"
#include "counter/SplitPaymentDialog.h"

// 分开付款: one sale paid partly by one method and partly by another.
class SplitPaymentTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void splitSaleIsStoredWithItsParts();
    void partsThatDoNotFitAreRefused_data();
    void partsThatDoNotFitAreRefused();
    void changingTheLinesDropsTheSplit();

private:
    // Fills the open split form: (method, amount) per part, then 确定; closes it if it stays.
    static void answerSplit(const QList<QPair<QString, QString>>& parts) {
        [parts] {
            auto* dialog = visibleWindow<SplitPaymentDialog>();
            QVERIFY(dialog);
            // Method and amount boxes are numbered from 1, so part i goes to row i + 1.
            for (int i = 0; i < parts.size(); ++i) {
                auto* method = control<QComboBox>(dialog, QStringLiteral("组合框_付款方式%1").arg(i + 1));
                method->setCurrentText(parts[i].first);
                auto* amount = control<QLineEdit>(dialog, QStringLiteral("编辑框_金额%1").arg(i + 1));
                amount->setFocus();
                typeText(amount, parts[i].second);
            }
            QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("按钮_确定")), Qt::LeftButton);
            // A refused split keeps the form open; rejecting it leaves no form behind for the next
            // step.
            if (dialog->isVisible()) dialog->reject();
        }();
    }
    // The newest record's payments as method:amount, joined with ';'.
    QString payments() const {
        return c_->dir->scalar(QStringLiteral("SELECT group_concat(方式 || ':' || 金额, ';') FROM 付款明细 "
                                              "WHERE 关联 = (SELECT max(ID) FROM 销售记录)"));
    }

    std::unique_ptr<CounterTestWindow> c_;
};

void SplitPaymentTest::init() {
    c_ = std::make_unique<CounterTestWindow>();
    QVERIFY(c_->dir->isValid());
    QVERIFY(c_->open());
    // 3 × 11.0833 = 33.2499, shown as 33.25.
    c_->addLine(QStringLiteral("茶"), QStringLiteral("3"), QStringLiteral("11.0833"));
}

void SplitPaymentTest::cleanup() {
    VERIFY_PROMPTS_SETTLED(c_->platform.prompts);
    c_.reset();
}

void SplitPaymentTest::splitSaleIsStoredWithItsParts() {
    QCOMPARE(c_->label("标签_打折后"), QStringLiteral("33.25"));
    c_->click("按钮_分开付款");
    // 20 + 13.25 = 33.25, exactly the total.
    answerSplit({{QStringLiteral("现金"), QStringLiteral("20")}, {QStringLiteral("微信"), QStringLiteral("13.25")}});
    QCOMPARE(c_->text("编辑框_付款方式"), QStringLiteral("现金 20.00、微信 13.25"));
    // Change comes from the cash part only.
    QCOMPARE(c_->text("编辑框_实收"), QStringLiteral("20.00"));
    c_->retype("编辑框_实收", QStringLiteral("50"));
    QTest::keyClick(c_->find<QLineEdit>("编辑框_实收"), Qt::Key_Return);
    // Change is 50 − 20 = 30.00 from the cash part alone.
    QCOMPARE(c_->text("编辑框_找零"), QStringLiteral("30.00"));
    QVERIFY(c_->window->saveSale());
    QCOMPARE(payments(), QStringLiteral("现金:20.00;微信:13.25"));
    // The record keeps the whole total, not the cash part.
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT 金额 FROM 销售记录 ORDER BY ID DESC LIMIT 1")), QStringLiteral("33.25"));
    // The next sale is paid whole again, by the method shown before.
    QCOMPARE(c_->text("编辑框_付款方式"), QStringLiteral("现金"));
    c_->addLine(QStringLiteral("纸"), QStringLiteral("1"), QStringLiteral("2"));
    QVERIFY(c_->window->saveSale());
    QCOMPARE(payments(), QStringLiteral("现金:2.00"));
}

void SplitPaymentTest::partsThatDoNotFitAreRefused_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("message");
    // 20 + 13 = 33, which is 0.25 short.
    QTest::newRow("short") << "20" << "13" << "各种付款加起来还差 0.25 元，应正好是 33.25 元。";
    // 20 + 20 = 40, which is 6.75 over; a split must match the total exactly.
    QTest::newRow("too much") << "20" << "20" << "各种付款加起来多了 6.75 元，应正好是 33.25 元（找零只从现金里给）。";
    QTest::newRow("negative part") << "40" << "-6.75" << "第 2 种付款的金额应大于 0。";
    // An empty second amount leaves only one method.
    QTest::newRow("one part only") << "33.25" << "" << "分开付款至少要有两种付款方式。";
}

void SplitPaymentTest::partsThatDoNotFitAreRefused() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, message);
    c_->platform.prompts.expect(message);
    c_->click("按钮_分开付款");
    answerSplit({{QStringLiteral("现金"), first}, {QStringLiteral("微信"), second}});
    // After a refusal the sale is paid whole in cash.
    QCOMPARE(c_->text("编辑框_付款方式"), QStringLiteral("现金"));
    QVERIFY(c_->window->saveSale());
    QCOMPARE(payments(), QStringLiteral("现金:33.25"));
}

void SplitPaymentTest::changingTheLinesDropsTheSplit() {
    c_->click("按钮_分开付款");
    answerSplit({{QStringLiteral("现金"), QStringLiteral("20")}, {QStringLiteral("微信"), QStringLiteral("13.25")}});
    // The new line makes the total 35.25, so the split no longer fits and is dropped.
    c_->addLine(QStringLiteral("纸"), QStringLiteral("1"), QStringLiteral("2"));
    QCOMPARE(c_->text("编辑框_付款方式"), QStringLiteral("现金"));
    QVERIFY(c_->window->saveSale());
    QCOMPARE(payments(), QStringLiteral("现金:35.25"));
}

QTEST_MAIN(SplitPaymentTest)
#include "tst_splitpayment.moc"
