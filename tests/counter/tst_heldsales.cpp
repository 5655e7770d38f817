/*
 * Drives the counter window's cancel, park and recall buttons as a cashier would. Cancelling asks
 * first. A parked sale leaves the screen and comes back unchanged after a restart. Recall and
 * parking are refused when the counter is in the wrong state. A damaged park file is reported and
 * left as it was. Each test gets a new CounterTestWindow in init, and cleanup runs
 * VERIFY_PROMPTS_SETTLED before dropping it; each prompt a click raises is registered with expect
 * before that click. What is still parked is read straight from the directory through a separate
 * HeldSales.
 */
#include <QDialog>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "CounterTestWindow.h"
#include "counter/HeldSales.h"

// 整单取消, 挂单 and 取单 at the counter, as a cashier uses them.
class HeldSalesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void cancelAsksFirst_data();
    void cancelAsksFirst();
    void heldSaleComesBackAfterARestart();
    void recallOnlyOntoAnEmptyCounter();
    void heldSaleOfDeletedProductsComesBackAsItWas();
    void damagedFileIsSaidAndKept();

private:
    // Answers the open 取单 list with 取出 on its first row.
    static void takeOutFirst() {
        // Requires the visible window to be the dialog named HeldSalesDialog before pressing
        // 按钮_取出, so a wrong window fails here instead of taking the click.
        QDialog* dialog = visibleWindow<QDialog>();
        QVERIFY(dialog && dialog->objectName() == QStringLiteral("HeldSalesDialog"));
        QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("按钮_取出")), Qt::LeftButton);
    }

    // Replaced in init and reset in cleanup, so nothing on screen carries from one test function
    // to the next.
    std::unique_ptr<CounterTestWindow> c_;
};

void HeldSalesTest::init() {
    c_ = std::make_unique<CounterTestWindow>();
    QVERIFY(c_->dir->isValid());
    QVERIFY(c_->open());
}

void HeldSalesTest::cleanup() {
    // Prompts are checked before c_ is reset, since they are reached through it.
    VERIFY_PROMPTS_SETTLED(c_->platform.prompts);
    c_.reset();
}

void HeldSalesTest::cancelAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void HeldSalesTest::cancelAsksFirst() {
    QFETCH(bool, yes);
    c_->addLine(QStringLiteral("茶"), QStringLiteral("2"), QStringLiteral("5"));
    // One line of 2 × 5 = 10.00 is on screen; the confirmation is answered Yes in one data row and
    // No in the other.
    c_->platform.prompts.expect(QStringLiteral("确定取消本单吗？本单的商品将全部清除。"), yes ? MessageAnswer::Yes : MessageAnswer::No);
    c_->click("按钮_整单取消");
    // In both rows the prompt's default button is the negative one.
    QCOMPARE(c_->platform.prompts.shown().last().message.defaultButton, DefaultButton::Negative);
    QCOMPARE(c_->rows(), yes ? 0 : 1);
    // No keeps the line and its 10.00 total; Yes clears the list and leaves the total label empty.
    QCOMPARE(c_->label("标签_总金额"), yes ? QString() : QStringLiteral("10.00"));
    // Either way 销售记录 still holds its single row, so cancelling writes no sale.
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT count(*) FROM 销售记录")), QStringLiteral("1"));
}

void HeldSalesTest::heldSaleComesBackAfterARestart() {
    // The apostrophe in the name must survive being written to the park file and read back; the
    // two lines total 2 × 5 + 1 × 6 = 16.00.
    c_->addLine(QStringLiteral("O'Brien 茶"), QStringLiteral("2"), QStringLiteral("5"));
    c_->addLine(QStringLiteral("电源线"), QStringLiteral("1"), QStringLiteral("6"));
    // The first line's cells are kept to compare after the round trip.
    const QStringList first = c_->row(0);
    c_->click("按钮_挂单");
    QCOMPARE(c_->rows(), 0);
    // The next customer is served meanwhile.
    c_->addLine(QStringLiteral("纸"), QStringLiteral("1"), QStringLiteral("1"));
    QVERIFY(c_->window->saveSale());
    // Parked sales are never sales, and survive the program closing.
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT count(*) FROM 销售记录")), QStringLiteral("2"));
    // Closes and reopens the window, so the parked sale must come back from its file.
    c_->close();
    QVERIFY(c_->open());
    c_->click("按钮_取单");
    takeOutFirst();
    QCOMPARE(c_->rows(), 2);
    QCOMPARE(c_->row(0), first);
    QCOMPARE(c_->label("标签_总金额"), QStringLiteral("16.00"));
    // Taken out: no longer parked.
    QCOMPARE(HeldSales(c_->dir->path()).all().value().size(), 0);
    QVERIFY(c_->window->saveSale());
    // The recalled sale saves at its full 16.00 as the newest row.
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT 金额 FROM 销售记录 ORDER BY ID DESC LIMIT 1")), QStringLiteral("16.00"));
}

void HeldSalesTest::recallOnlyOntoAnEmptyCounter() {
    // Recall with nothing parked and parking with nothing on screen each only raise a prompt.
    c_->platform.prompts.expect(QStringLiteral("没有挂起的销售单。"));
    c_->click("按钮_取单");
    c_->platform.prompts.expect(QStringLiteral("没有可以挂单的商品！"));
    c_->click("按钮_挂单");
    c_->addLine(QStringLiteral("茶"), QStringLiteral("1"), QStringLiteral("5"));
    c_->click("按钮_挂单");
    // One sale is now parked and a new line is on screen, so recall is refused.
    c_->addLine(QStringLiteral("纸"), QStringLiteral("1"), QStringLiteral("1"));
    c_->platform.prompts.expect(QStringLiteral("当前还有未保存的商品：请先保存、挂单或取消本单，再取单。"));
    c_->click("按钮_取单");
    // The refusal leaves both the on-screen line and the parked sale in place.
    QCOMPARE(c_->rows(), 1);
    QCOMPARE(HeldSales(c_->dir->path()).all().value().size(), 1);
}

void HeldSalesTest::heldSaleOfDeletedProductsComesBackAsItWas() {
    c_->addLine(QStringLiteral("dyj-打印机"), QStringLiteral("1"), QStringLiteral("80"));
    c_->click("按钮_挂单");
    // Removes every stored product after 打印机 has been parked at 80.00.
    QVERIFY(c_->dir->exec(QStringLiteral("DELETE FROM 商品名称")));
    c_->click("按钮_取单");
    takeOutFirst();
    QCOMPARE(c_->rows(), 1);
    // The line comes back from the park file alone: shown name, quantity 1 and price 80.00, as
    // parked.
    QCOMPARE(c_->row(0).mid(1, 3), (QStringList{"打印机", "1", "80.00"}));
}

void HeldSalesTest::damagedFileIsSaidAndKept() {
    QFile file(c_->dir->file(QStringLiteral("held-sales.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // An array cut off after its opening, which cannot be parsed.
    file.write("[{\"lines\": [");
    file.close();
    // Only the start of the report is matched, so the rest of its text is not pinned.
    c_->platform.prompts.expectStartingWith(QStringLiteral("挂单文件“"));
    c_->click("按钮_取单");
    c_->addLine(QStringLiteral("茶"), QStringLiteral("1"), QStringLiteral("5"));
    // Parking would lose what the file held: refused, the sale stays on screen.
    c_->platform.prompts.expectStartingWith(QStringLiteral("挂单失败！本单仍在屏幕上。"));
    c_->click("按钮_挂单");
    QCOMPARE(c_->rows(), 1);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The damaged bytes are still exactly as written.
    QCOMPARE(file.readAll(), QByteArray("[{\"lines\": ["));
}

QTEST_MAIN(HeldSalesTest)
#include "tst_heldsales.moc"
