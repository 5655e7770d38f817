/*
 * Drives SaleDetailsWindow and SalesRecordsWindow through their widgets against a fresh data
 * directory, and checks both what they show and what they store. init seeds receipt 402 with two
 * lines (481: 3 × 10.00, 482: 1 × 5.50), so the receipt starts at quantity 4 and amount 35.50.
 * Each test opens a Database on that directory, builds the window with FakePlatform, and clicks
 * buttons by object name. It then reads the tables back with dir_->scalar. Prompts go through
 * platform_.prompts: every prompt a step triggers is announced with expect() first, and cleanup
 * verifies they settled.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "FakePlatform.h"
#include "Gui.h"
#include "TestDataDir.h"
#include "records/SaleDetailsWindow.h"
#include "records/SalesRecordsWindow.h"
#include "store/Database.h"
#include "widgets/ReportListModel.h"

class SaleDetailsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void showsTheReceiptsLines();
    void addStoresTheLineAndTheReceiptTotals_data();
    void addStoresTheLineAndTheReceiptTotals();
    void emptyEntriesAreRefused_data();
    void emptyEntriesAreRefused();
    void modifyKeepsTheNoteAndRecomputes();
    void modifyFailureLeavesEverything();
    void deleteAsksRenumbersAndRecomputes();
    void ordinaryUserOnlyLooks();
    void openedFromTheRecordsWindow();
    void recordsListFollowsCorrections();
    void quantityThatIsNoNumber();

private:
    // Opens a new Database on the test directory and shows a details window for the given receipt
    // as user admin. The permission defaults to 管理员, which the write tests rely on. Returns null
    // if the database cannot be opened.
    SaleDetailsWindow* open(qint64 record, const QString& permission = QStringLiteral("管理员"));
    // Makes a row current by setting an index in column 1 of the view. Per
    // modifyKeepsTheNoteAndRecomputes, that is enough to load the line into the edit boxes.
    void select(int row);
    void click(const char* button) { QTest::mouseClick(control<QPushButton>(window_.get(), QString::fromUtf8(button)), Qt::LeftButton); }
    QLineEdit* box(const char* name) { return control<QLineEdit>(window_.get(), QString::fromUtf8(name)); }
    // Replaces the text of the name, quantity and price boxes in turn. Each box is cleared and
    // then typed into key by key, so the box's own input rules apply. quantityThatIsNoNumber shows
    // that typing "abc" into the quantity box leaves it empty.
    void fill(const QString& name, const QString& quantity, const QString& price);

    FakePlatform platform_;
    std::unique_ptr<TestDataDir> dir_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<SaleDetailsWindow> window_;
};

// Each test starts from an empty prompt script and a new data directory holding only receipt 402
// and its two lines.
void SaleDetailsTest::init() {
    platform_.prompts.reset();
    dir_ = std::make_unique<TestDataDir>();
    // Receipt 402 with two lines, 3 × 10.00 and 1 × 5.50.
    QVERIFY(dir_->exec(QStringLiteral("INSERT INTO 销售记录 (ID, 销售票号, 销售时间, 数量, 金额, 收银员, 备注) VALUES (402, '0000000000002', '2026-12-11 09:00:00', '4', '35.50', 'admin', NULL)")));
    QVERIFY(dir_->exec(QStringLiteral("INSERT INTO 销售详情 VALUES (481, 402, '打印机', '3', '10.00', '30.00', '30.00', '保修一年')")));
    QVERIFY(dir_->exec(QStringLiteral("INSERT INTO 销售详情 VALUES (482, 402, '电源线', '1', '5.50', '5.50', '5.50', NULL)")));
}

// Destroys the window first, then the database it was built on, then the directory holding the
// database file.
void SaleDetailsTest::cleanup() {
    VERIFY_PROMPTS_SETTLED(platform_.prompts);
    window_.reset();
    db_.reset();
    dir_.reset();
}

SaleDetailsWindow* SaleDetailsTest::open(qint64 record, const QString& permission) {
    db_ = std::make_unique<Database>();
    if (!db_->open(dir_->databasePath())) return nullptr;
    window_ = std::make_unique<SaleDetailsWindow>(platform_, *db_, CurrentUser{QStringLiteral("admin"), permission}, record);
    window_->show();
    return window_.get();
}

void SaleDetailsTest::select(int row) {
    control<QTreeView>(window_.get(), QStringLiteral("超级列表框1"))->setCurrentIndex(window_->list().index(row, 1));
}

void SaleDetailsTest::fill(const QString& name, const QString& quantity, const QString& price) {
    for (auto [field, text] : {std::pair{"编辑框_名称", name}, {"编辑框_数量", quantity}, {"编辑框_单价", price}}) {
        QLineEdit* edit = box(field);
        edit->clear();
        typeText(edit, text);
    }
}

// Checks the first line's cells: sequence number, name, quantity, price, amount and discounted
// amount. Line IDs are kept apart from the cells, so rowId(1) is 482. The discount box starts at
// 10.
void SaleDetailsTest::showsTheReceiptsLines() {
    SaleDetailsWindow* w = open(402);
    QCOMPARE(w->windowTitle(), QStringLiteral("销售Korvane"));
    QCOMPARE(w->list().rowCount(), 2);
    QCOMPARE(w->list().rows().first().cells, (QStringList{"1", "打印机", "3", "10.00", "30.00", "30.00"}));
    QCOMPARE(w->list().rowId(1), qint64(482));
    QCOMPARE(box("编辑框_折扣")->text(), QStringLiteral("10"));
    QCOMPARE(control<QComboBox>(w, QStringLiteral("组合框_折扣"))->count(), 89);
    // A sale stored before payments were kept says so; a later one names its parts.
    QCOMPARE(control<QLabel>(w, QStringLiteral("标签_付款"))->text(), QStringLiteral("付款：未记录"));
    // The window is dropped and reopened after the payment rows are inserted, so the label is read
    // from a newly built window.
    window_.reset();
    QVERIFY(dir_->exec(QStringLiteral("INSERT INTO 付款明细 (关联, 方式, 金额) VALUES (402, '现金', '20.00'), (402, '微信', '15.50')")));
    QCOMPARE(control<QLabel>(open(402), QStringLiteral("标签_付款"))->text(), QStringLiteral("付款：现金 20.00、微信 15.50"));
    window_.reset();
    // A receipt with no lines opens with an empty list and raises no prompt.
    QCOMPARE(open(999)->list().rowCount(), 0);
}

void SaleDetailsTest::addStoresTheLineAndTheReceiptTotals_data() {
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("rate");  // empty: no discount
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("receipt");
    // A price of 0.125 shows as 0.13. The receipt goes from 4|35.50 to 5|35.63.
    QTest::newRow("cents rounded as at the counter") << "0.125" << "1" << "" << QStringList{"0.13", "0.13"} << "5|35.63";
    // With rate 9.5, 10 × 3 gives 30.00 and 30.00 × 9.5 / 10 = 28.50. The receipt amount becomes
    // 35.50 + 30.00 = 65.50, which adds the undiscounted 金额, not 28.50.
    QTest::newRow("discount 9.5") << "10" << "3" << "9.5" << QStringList{"30.00", "28.50"} << "7|65.50";
}

void SaleDetailsTest::addStoresTheLineAndTheReceiptTotals() {
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, rate);
    QFETCH(QStringList, shown);
    QFETCH(QString, receipt);
    SaleDetailsWindow* w = open(402);
    fill(QStringLiteral("Jack's 曲奇"), quantity, price);
    if (!rate.isEmpty()) {
        control<QCheckBox>(w, QStringLiteral("选择框_折扣"))->click();
        auto* rates = control<QComboBox>(w, QStringLiteral("组合框_折扣"));
        // The rate is chosen in the combo box only after the checkbox is clicked. The edit box
        // must then echo the chosen rate.
        rates->setCurrentIndex(rates->findText(rate));
        QCOMPARE(box("编辑框_折扣")->text(), rate);
    }
    click("按钮_添加");
    QCOMPARE(w->list().rowCount(), 3);
    // Column 0 is a running number, so the third row shows 3. The stored ID, 483, follows the
    // seeded 482.
    QCOMPARE(w->list().cell(2, 0), QStringLiteral("3"));
    QCOMPARE(w->list().cell(2, 1), QStringLiteral("Jack's 曲奇"));
    QCOMPARE((QStringList{w->list().cell(2, 4), w->list().cell(2, 5)}), shown);
    const qint64 id = w->list().rowId(2);
    QCOMPARE(id, qint64(483));
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT 关联 || '|' || 名称 || '|' || 金额 || '|' || 折后 FROM 销售详情 WHERE ID = 483")),
             QStringLiteral("402|Jack's 曲奇|") + shown.join(QLatin1Char('|')));
    // The receipt row itself is rewritten: its quantity and amount add the new line to the seeded
    // totals.
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT 数量 || '|' || 金额 FROM 销售记录 WHERE ID = 402")), receipt);
}

void SaleDetailsTest::emptyEntriesAreRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message");
    QTest::newRow("name") << "" << "1" << "1" << "商品名称不能为空！";
    QTest::newRow("quantity") << "x" << "" << "1" << "数量不能为空！";
    QTest::newRow("price") << "x" << "1" << "" << "价格不能为空！";
}

void SaleDetailsTest::emptyEntriesAreRefused() {
    QFETCH(QString, name);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, message);
    open(402);
    fill(name, quantity, price);
    // Two identical prompts are expected: one from the refused add and one from the refused modify
    // below.
    platform_.prompts.expect(message);
    platform_.prompts.expect(message);
    click("按钮_添加");
    QCOMPARE(platform_.prompts.shown().last().message.icon, MessageIcon::Error);
    QCOMPARE(platform_.prompts.shown().last().message.title, QStringLiteral("提示"));
    select(0);
    fill(name, quantity, price);
    click("按钮_修改");
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT count(*) FROM 销售详情")), QStringLiteral("3"));
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT 名称 FROM 销售详情 WHERE ID = 481")), QStringLiteral("打印机"));
}

void SaleDetailsTest::modifyKeepsTheNoteAndRecomputes() {
    SaleDetailsWindow* w = open(402);
    // Modify with no row selected only prompts, even with all three boxes filled.
    fill(QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("1"));
    platform_.prompts.expect(QStringLiteral("请选择要修改的行！"));
    click("按钮_修改");
    select(0);
    QCOMPARE(w->selectedLineId(), qint64(481));
    QCOMPARE(box("编辑框_名称")->text(), QStringLiteral("打印机"));
    QCOMPARE(control<QPlainTextEdit>(w, QStringLiteral("编辑框_备注"))->toPlainText(), QStringLiteral("保修一年"));
    fill(QStringLiteral("打印机"), QStringLiteral("2"), QStringLiteral("10.00"));
    click("按钮_修改");
    QCOMPARE(w->list().rows().first().cells, (QStringList{"1", "打印机", "2", "10.00", "20.00", "20.00"}));
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT 数量 || '|' || 金额 || '|' || 备注 FROM 销售详情 WHERE ID = 481")),
             QStringLiteral("2|20.00|保修一年"));
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT 数量 || '|' || 金额 FROM 销售记录 WHERE ID = 402")), QStringLiteral("3|25.50"));

    // A line without a note stays without one.
    select(1);
    QCOMPARE(control<QPlainTextEdit>(w, QStringLiteral("编辑框_备注"))->toPlainText(), QString());
    click("按钮_修改");
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT 备注 IS NULL FROM 销售详情 WHERE ID = 482")), QStringLiteral("1"));
}

void SaleDetailsTest::modifyFailureLeavesEverything() {
    SaleDetailsWindow* w = open(402);
    select(0);
    // A name of 51 characters exceeds the 50-character limit. The database error is shown after
    // the 数据添加失败 line, and neither the list nor the receipt changes.
    fill(QString(51, QChar(0x540D)), QStringLiteral("5"), QStringLiteral("1"));
    platform_.prompts.expect(QStringLiteral("数据添加失败\n“名称”太长：最多 50 个字，现在是 51 个字。"));
    click("按钮_修改");
    QCOMPARE(w->list().cell(0, 1), QStringLiteral("打印机"));
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT 数量 || '|' || 金额 FROM 销售记录 WHERE ID = 402")), QStringLiteral("4|35.50"));
    // The line was removed meanwhile: nothing is changed and the failure is said.
    QVERIFY(dir_->exec(QStringLiteral("DELETE FROM 销售详情 WHERE ID = 481")));
    fill(QStringLiteral("打印机"), QStringLiteral("5"), QStringLiteral("1"));
    platform_.prompts.expect(QStringLiteral("数据添加失败"));
    click("按钮_修改");
    // After the failed update the list still shows the old quantity 3, not the 5 that was typed.
    QCOMPARE(w->list().cell(0, 2), QStringLiteral("3"));
}

void SaleDetailsTest::deleteAsksRenumbersAndRecomputes() {
    SaleDetailsWindow* w = open(402);
    platform_.prompts.expect(QStringLiteral("请选择要删除的行！"));
    click("按钮_删除");
    select(0);
    // Answering No keeps both rows, and only Yes deletes. Each answer is scripted before its
    // click.
    platform_.prompts.expect(QStringLiteral("确定删除该行吗？"), MessageAnswer::No);
    click("按钮_删除");
    QCOMPARE(w->list().rowCount(), 2);
    platform_.prompts.expect(QStringLiteral("确定删除该行吗？"), MessageAnswer::Yes);
    click("按钮_删除");
    QCOMPARE(w->list().rows().first().cells, (QStringList{"1", "电源线", "1", "5.50", "5.50", "5.50"}));
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT count(*) FROM 销售详情 WHERE ID = 481")), QStringLiteral("0"));
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT 数量 || '|' || 金额 FROM 销售记录 WHERE ID = 402")), QStringLiteral("1|5.50"));
}

void SaleDetailsTest::ordinaryUserOnlyLooks() {
    // With permission 普通用户 the list still loads, but the add, modify, delete and export buttons
    // are disabled and only close stays enabled.
    SaleDetailsWindow* w = open(402, QStringLiteral("普通用户"));
    QCOMPARE(w->list().rowCount(), 2);
    for (const char* name : {"按钮_添加", "按钮_修改", "按钮_删除", "按钮_导出"})
        QVERIFY2(!control<QPushButton>(w, QString::fromUtf8(name))->isEnabled(), name);
    QVERIFY(control<QPushButton>(w, QStringLiteral("按钮_关闭"))->isEnabled());
}

void SaleDetailsTest::openedFromTheRecordsWindow() {
    db_ = std::make_unique<Database>();
    QVERIFY(db_->open(dir_->databasePath()));
    // The fake clock is set before the records window is built. The test relies on row 0 of that
    // window being receipt 402, which has two lines.
    platform_.time.set(QDateTime(QDate(2026, 12, 11), QTime(18, 0, 0)));
    SalesRecordsWindow records(platform_, *db_, CurrentUser{QStringLiteral("admin"), QStringLiteral("管理员")});
    records.show();
    control<QTreeView>(&records, QStringLiteral("超级列表框1"))->setCurrentIndex(records.list().index(0, 1));
    QTest::mouseClick(control<QPushButton>(&records, QStringLiteral("按钮_查看详情")), Qt::LeftButton);
    auto* details = records.findChild<SaleDetailsWindow*>();
    QVERIFY(details && details->isVisible());
    QCOMPARE(details->list().rowCount(), 2);
    QTest::mouseClick(control<QPushButton>(details, QStringLiteral("按钮_关闭")), Qt::LeftButton);
    // The details child disappears only after further events are processed, so QTRY_VERIFY polls
    // until it is gone.
    QTRY_VERIFY(!records.findChild<SaleDetailsWindow*>());
}

void SaleDetailsTest::recordsListFollowsCorrections() {
    db_ = std::make_unique<Database>();
    QVERIFY(db_->open(dir_->databasePath()));
    platform_.time.set(QDateTime(QDate(2026, 12, 11), QTime(18, 0, 0)));
    SalesRecordsWindow records(platform_, *db_, CurrentUser{QStringLiteral("admin"), QStringLiteral("管理员")});
    records.show();
    control<QTreeView>(&records, QStringLiteral("超级列表框1"))->setCurrentIndex(records.list().index(0, 1));
    // Here viewSaleDetails is called directly instead of clicking 按钮_查看详情; the details window is
    // then found as a child of the records window.
    records.viewSaleDetails();
    auto* details = records.findChild<SaleDetailsWindow*>();
    QVERIFY(details);
    // Joins row 0's quantity and amount cells with the two summary labels. With one receipt
    // listed, the labels must equal the row.
    const auto shown = [&]() -> QString {
        return records.list().cell(0, 3) + QLatin1Char('|') + records.list().cell(0, 4) + QLatin1Char('|') +
               control<QLabel>(&records, QStringLiteral("标签_销售数量"))->text() + QLatin1Char('|') +
               control<QLabel>(&records, QStringLiteral("标签_总金额"))->text();
    };
    QCOMPARE(shown(), QStringLiteral("4|35.50|4|35.50"));
    for (auto [field, text] : {std::pair{"编辑框_名称", QStringLiteral("纸")}, {"编辑框_数量", QStringLiteral("2")}, {"编辑框_单价", QStringLiteral("1.25")}}) {
        auto* edit = control<QLineEdit>(details, QString::fromUtf8(field));
        edit->clear();
        typeText(edit, text);
    }
    QTest::mouseClick(control<QPushButton>(details, QStringLiteral("按钮_添加")), Qt::LeftButton);
    // Adding 2 × 1.25 = 2.50 moves the receipt from 4|35.50 to 6|38.00. The records window shows
    // this without being reopened.
    QCOMPARE(shown(), QStringLiteral("6|38.00|6|38.00"));
    control<QTreeView>(details, QStringLiteral("超级列表框1"))->setCurrentIndex(details->list().index(0, 1));
    platform_.prompts.expect(QStringLiteral("确定删除该行吗？"), MessageAnswer::Yes);
    QTest::mouseClick(control<QPushButton>(details, QStringLiteral("按钮_删除")), Qt::LeftButton);
    QCOMPARE(shown(), QStringLiteral("3|8.00|3|8.00"));
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT 数量 || '|' || 金额 FROM 销售记录 WHERE ID = 402")), QStringLiteral("3|8.00"));
}

void SaleDetailsTest::quantityThatIsNoNumber() {
    // A line stored by an older program with a quantity that is no number counts as none.
    QVERIFY(dir_->exec(QStringLiteral("UPDATE 销售详情 SET 数量 = 'abc' WHERE ID = 482")));
    SaleDetailsWindow* w = open(402);
    // The stored text is shown as it is in the list.
    QCOMPARE(w->list().cell(1, 2), QStringLiteral("abc"));
    fill(QStringLiteral("纸"), QStringLiteral("abc"), QStringLiteral("1"));
    // Typing "abc" into the quantity box leaves it empty, so the add below is refused as an empty
    // quantity.
    QCOMPARE(box("编辑框_数量")->text(), QString());
    platform_.prompts.expect(QStringLiteral("数量不能为空！"));
    click("按钮_添加");
    fill(QStringLiteral("纸"), QStringLiteral("1"), QStringLiteral("1"));
    click("按钮_添加");
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT 数量 || '|' || 金额 FROM 销售记录 WHERE ID = 402")), QStringLiteral("4|36.50"));
}

QTEST_MAIN(SaleDetailsTest)
#include "tst_saledetails.moc"
