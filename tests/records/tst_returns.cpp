/*
 * Drives the sales-return flow end to end against a real database in a temporary data directory,
 * with a FakePlatform that scripts message boxes, fixes the clock and captures print jobs as PDFs.
 * Each test starts from one stored cash sale of two printers and a cable and opens the
 * ReturnDialog from either the sales records window or the counter's MainWindow. The tests then
 * check the refund shown, the rows written to 销售记录 and 付款明细, and the printed refund receipt. init
 * and cleanup frame every test: every expected prompt must be consumed and no unexpected prompt
 * may appear.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include "FakePlatform.h"
#include "Gui.h"
#include "PdfText.h"
#include "TestDataDir.h"
#include "counter/MainWindow.h"
#include "records/ReturnDialog.h"
#include "records/SalesRecordsWindow.h"
#include "store/Database.h"
#include "widgets/ReportListModel.h"
#include "store/SaleReturns.h"
#include "store/SalesBook.h"
#include "store/ShopSettings.h"

namespace {

const QDateTime saleTime(QDate(2026, 12, 12), QTime(9, 30));

// 2 printers at 15.00 and a cable at 5.50, 10% off: 27.00 + 4.95 = 31.95, paid in cash.
SalesBook::Sale soldSale() {
    // Quantity and amount hold the pre-discount figures (3 items, 30.00 + 5.50 = 35.50), while the
    // single payment holds the discounted 31.95.
    SalesBook::Sale sale;
    sale.receiptNumber = QStringLiteral("2612120000001");
    sale.time = saleTime;
    sale.quantity = QStringLiteral("3");
    sale.amount = QStringLiteral("35.50");
    sale.cashier = QStringLiteral("admin");
    sale.lines = {{QStringLiteral("打印机"), QStringLiteral("2"), QStringLiteral("15.00"), QStringLiteral("30.00"),
                   QStringLiteral("27.00"), QString()},
                  {QStringLiteral("电源线"), QStringLiteral("1"), QStringLiteral("5.50"), QStringLiteral("5.50"),
                   QStringLiteral("4.95"), QString()}};
    sale.payments = {{QStringLiteral("现金"), QStringLiteral("31.95")}};
    return sale;
}

}  // namespace

class ReturnsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void returnFromTheRecordsWindowPrintsTheRefund();
    void quantitiesAreCheckedBeforeAnythingIsStored_data();
    void quantitiesAreCheckedBeforeAnythingIsStored();
    void cashiersReturnOnlyWhenTheShopAllowsIt();
    void counterFindsTheSaleByItsNumber_data();
    void counterFindsTheSaleByItsNumber();

private:
    ReturnDialog* openFromRecords();
    static void setQuantity(ReturnDialog* dialog, int row, const QString& text) {
        control<QTableWidget>(dialog, QStringLiteral("表格_退货商品"))->item(row, 5)->setText(text);
    }
    static void click(QWidget* window, const char* name) {
        QTest::mouseClick(control<QPushButton>(window, QString::fromUtf8(name)), Qt::LeftButton);
    }
    // Runs a query through the data directory helper and returns its first value as text, so
    // assertions compare joined strings.
    QString scalar(const QString& sql) const { return dir_->scalar(sql); }

    // The fake platform lives for the whole test object, so init must reset its prompts, clock and
    // printer state before every test.
    FakePlatform platform_;
    std::unique_ptr<TestDataDir> dir_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<SalesRecordsWindow> records_;
    // Printed jobs land here, and the refund receipt text is read back from these files.
    QTemporaryDir printed_;
};

void ReturnsTest::init() {
    dir_ = std::make_unique<TestDataDir>();
    db_ = std::make_unique<Database>();
    QVERIFY(db_->open(dir_->databasePath()));
    // Every test depends on this one sale being stored, so a failed store stops the test here.
    QVERIFY(SalesBook(*db_).storeSale(soldSale()));
    platform_.prompts.reset();
    // The clock is set one hour after the sale, so a return is stamped later than its original.
    platform_.time.set(saleTime.addSecs(3600));
    platform_.printers.printers = QStringList{QStringLiteral("小票机")};
    platform_.printers.defaultName = platform_.printers.printers.first();
    platform_.printers.outputDirectory = printed_.path();
    platform_.printers.jobs.clear();
    platform_.printers.jobTitles.clear();
}

void ReturnsTest::cleanup() {
    // Any prompt that appeared without being expected fails the test, and the message lists those
    // prompts.
    QVERIFY2(platform_.prompts.surprises().isEmpty(), qPrintable(platform_.prompts.surprises().join(QLatin1Char('\n'))));
    // Any expected prompt that never appeared also fails the test.
    QVERIFY2(platform_.prompts.pending().isEmpty(), qPrintable(platform_.prompts.pending().join(QLatin1Char('\n'))));
    // The window is destroyed before the database it was given, and the database before the
    // directory that holds its file.
    records_.reset();
    db_.reset();
    dir_.reset();
}

ReturnDialog* ReturnsTest::openFromRecords() {
    // Assigning a new window destroys any earlier one along with its dialog, so a second call sees
    // the list as reloaded from the database.
    records_ = std::make_unique<SalesRecordsWindow>(platform_, *db_, CurrentUser{QStringLiteral("admin"), QStringLiteral("管理员")},
                                                    nullptr, dir_->path());
    records_->show();
    auto* view = control<QTreeView>(records_.get(), QStringLiteral("超级列表框1"));
    // Selects the row whose column 1 holds the receipt number, so the return button acts on that
    // sale.
    for (int row = 0; row < records_->list().rowCount(); ++row)
        if (records_->list().index(row, 1).data().toString() == QStringLiteral("2612120000001"))
            view->setCurrentIndex(records_->list().index(row, 1));
    click(records_.get(), "按钮_退货");
    // Returns null if clicking the button opened no dialog.
    return records_->findChild<ReturnDialog*>();
}

void ReturnsTest::returnFromTheRecordsWindowPrintsTheRefund() {
    ReturnDialog* dialog = openFromRecords();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(control<QTableWidget>(dialog, QStringLiteral("表格_退货商品"))->rowCount(), 2);
    // Column 5 is the quantity to return. One printer refunds its discounted share: 27.00 / 2 =
    // 13.50.
    setQuantity(dialog, 0, QStringLiteral("1"));
    QCOMPARE(dialog->refundShown(), QStringLiteral("13.50"));
    setQuantity(dialog, 1, QStringLiteral("1"));
    // Adding the cable's discounted 4.95 gives 13.50 + 4.95 = 18.45.
    QCOMPARE(dialog->refundShown(), QStringLiteral("18.45"));
    platform_.prompts.expect(QStringLiteral("确定退货吗？将以“现金”退给顾客 18.45 元。"), MessageAnswer::Yes);
    click(dialog, "按钮_确定退货");
    // Polls until no ReturnDialog child remains, so the test also passes if the dialog is removed
    // through the event loop after confirmation.
    QTRY_VERIFY(!records_->findChild<ReturnDialog*>());
    // The list now shows the sale and its return.
    QCOMPARE(records_->list().rowCount(), 2);
    QCOMPARE(records_->list().cell(1, 1), QStringLiteral("2612120000001-退1"));

    // The return row stores negated pre-discount figures: 2 items and -(15.00 + 5.50) = -20.50.
    // The cash payment row stores the discounted -18.45.
    QCOMPARE(scalar(QStringLiteral("SELECT 销售票号 || ' ' || 数量 || ' ' || 金额 || ' ' || 收银员 FROM 销售记录 WHERE 原单 IS NOT NULL")),
             QStringLiteral("2612120000001-退1 -2 -20.50 admin"));
    QCOMPARE(scalar(QStringLiteral("SELECT 方式 || ' ' || 金额 FROM 付款明细 ORDER BY ID DESC LIMIT 1")),
             QStringLiteral("现金 -18.45"));
    // The refund receipt: its own number, the original's, and what was paid back.
    QCOMPARE(platform_.printers.jobTitles, QStringList{QStringLiteral("小票 2612120000001-退1")});
    QStringList words;
    // Words are joined with spaces so each expected fragment can be matched as a substring of the
    // receipt.
    for (const PdfWord& word : pdfWords(platform_.printers.jobs.first())) words << word.text;
    const QString text = words.join(QLatin1Char(' '));
    for (const QString& expected : {QStringLiteral("退货单"), QStringLiteral("原单：2612120000001"), QStringLiteral("-15.00"),
                                    QStringLiteral("折后总额:-18.45"), QStringLiteral("退款：18.45")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + text));

    // What is left: one printer, no cable; the whole sale again is refused and nothing stored.
    dialog = openFromRecords();
    QVERIFY(dialog);
    auto* table = control<QTableWidget>(dialog, QStringLiteral("表格_退货商品"));
    // After the first return, the printer row shows 1 in columns 3 and 4, and the cable row shows
    // 0 in column 4.
    QCOMPARE((QStringList{table->item(0, 3)->text(), table->item(0, 4)->text(), table->item(1, 4)->text()}),
             (QStringList{"1", "1", "0"}));
    // A line with nothing left to return cannot be edited at all.
    QVERIFY(!(table->item(1, 5)->flags() & Qt::ItemIsEditable));
    setQuantity(dialog, 0, QStringLiteral("2"));
    platform_.prompts.expect(QStringLiteral("确定退货吗？将以“现金”退给顾客 13.50 元。"), MessageAnswer::Yes);
    // The confirmation is answered first and only then is the over-quantity error shown, so both
    // prompts must be queued in this order.
    platform_.prompts.expect(QStringLiteral("“打印机”最多还能退 1，不能退 2！"));
    click(dialog, "按钮_确定退货");
    // Still one return row and one print job, so the refused attempt stored and printed nothing.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM 销售记录 WHERE 原单 IS NOT NULL")), QStringLiteral("1"));
    QCOMPARE(platform_.printers.jobs.size(), 1);
}

void ReturnsTest::quantitiesAreCheckedBeforeAnythingIsStored_data() {
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("problem");
    QTest::newRow("not a number") << "abc" << "“打印机”的退货数量必须是数字！";
    QTest::newRow("negative") << "-1" << "“打印机”的退货数量不能是负数！";
    QTest::newRow("more than sold") << "3" << "“打印机”最多还能退 2，不能退 3！";
}

void ReturnsTest::quantitiesAreCheckedBeforeAnythingIsStored() {
    QFETCH(QString, quantity);
    QFETCH(QString, problem);
    ReturnDialog* dialog = openFromRecords();
    QVERIFY(dialog);
    setQuantity(dialog, 0, quantity);
    // Only the over-quantity case reaches the confirmation prompt; non-numeric and negative
    // quantities are refused before it is shown.
    if (problem.contains(QStringLiteral("最多")))
        platform_.prompts.expectStartingWith(QStringLiteral("确定退货吗？"), MessageAnswer::Yes);
    platform_.prompts.expect(problem);
    click(dialog, "按钮_确定退货");
    // A refused quantity leaves the dialog open for correction.
    QVERIFY(dialog->isVisible());
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM 销售记录 WHERE 原单 IS NOT NULL")), QStringLiteral("0"));
    QVERIFY(platform_.printers.jobs.isEmpty());
}

void ReturnsTest::cashiersReturnOnlyWhenTheShopAllowsIt() {
    QVERIFY(db_->execute(QStringLiteral("INSERT INTO 用户登录 (用户名, 权限, 密码) VALUES ('收银员甲', '收银员', 'x')")));
    // A user with the 收银员 role and no display name opens the counter.
    MainWindow counter(platform_, *db_, CurrentUser{QStringLiteral("收银员甲"), QString()}, nullptr, dir_->path());
    counter.show();
    counter.openCounter();
    platform_.prompts.expect(QStringLiteral("只有管理员才能退货（可在“软件设置”中允许收银员退货）！"));
    // With the shop switch off, the button shows the refusal and opens no dialog.
    click(&counter, "按钮_退货");
    QVERIFY(!counter.findChild<ReturnDialog*>());
    // The same window is reused, so the switch is read when the button is clicked and not when the
    // window is built.
    QVERIFY(ShopSettings(*db_).writeSwitch(ShopSetting::CashierReturns, true));
    click(&counter, "按钮_退货");
    auto* dialog = counter.findChild<ReturnDialog*>();
    QVERIFY(dialog && dialog->isVisible());
}

void ReturnsTest::counterFindsTheSaleByItsNumber_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("problem");  // empty: found
    QTest::newRow("scanned") << "2612120000001" << "";
    QTest::newRow("blanks around") << " 2612120000001 " << "";
    QTest::newRow("unknown") << "2612129999999" << "找不到单号为 2612129999999 的销售单！";
    QTest::newRow("nothing typed") << "" << "请输入原单号！";
    QTest::newRow("a return") << "2612120000001-退1" << "单号 2612120000001-退1 本身是一张退货单，不能再退货。";
}

void ReturnsTest::counterFindsTheSaleByItsNumber() {
    QFETCH(QString, number);
    QFETCH(QString, problem);
    {
        // Records a return of the one cable before the counter opens, and the block ends this
        // SaleReturns before the window is built. If the receipt is not found, value_or supplies
        // id 0.
        SaleReturns returns(*db_);
        const qint64 sold = returns.findReceipt(QStringLiteral("2612120000001")).value_or(0);
        QVERIFY(returns.storeReturn({sold, {{QStringLiteral("电源线"), QStringLiteral("5.50"), 1}}, QStringLiteral("现金"),
                                     saleTime.addSecs(60), QStringLiteral("admin"), QStringLiteral("一号机"), QString()}));
    }
    MainWindow counter(platform_, *db_, CurrentUser{QStringLiteral("admin"), QString()}, nullptr, dir_->path());
    counter.show();
    counter.openCounter();
    click(&counter, "按钮_退货");
    auto* dialog = counter.findChild<ReturnDialog*>();
    QVERIFY(dialog);
    auto* box = control<QLineEdit>(dialog, QStringLiteral("编辑框_原单号"));
    box->setFocus();
    // As a scanner or a paste puts it there.
    box->insert(number);
    // A found sale expects no prompt, so cleanup would fail on any message.
    if (!problem.isEmpty()) platform_.prompts.expect(problem);
    QTest::keyClick(box, Qt::Key_Return);
    auto* table = control<QTableWidget>(dialog, QStringLiteral("表格_退货商品"));
    // Any refusal leaves the table empty; a found sale lists both of its lines.
    QCOMPARE(table->rowCount(), problem.isEmpty() ? 2 : 0);
    if (problem.isEmpty()) {
        // The cable went back already; the printers may still come back.
        QCOMPARE(table->item(1, 4)->text(), QStringLiteral("0"));
        QCOMPARE(table->item(0, 4)->text(), QStringLiteral("2"));
    }
}

QTEST_MAIN(ReturnsTest)
#include "tst_returns.moc"
