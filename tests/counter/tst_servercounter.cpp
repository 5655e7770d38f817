/*
 * Runs two counter windows, each opened as admin against the same server database that TestStore
 * provides, and checks that sales, catalogue and settings changes made through one are seen by the
 * other and by SQL on the server. init needs the store to be valid, checked with
 * KORVANE_REQUIRE_SERVER before either window opens. A lost connection during a save and moving a
 * local till's data onto the server are also driven through the windows, with expected prompts
 * queued on each window's fake prompter.
 */
#include <QPlainTextEdit>
#include <QTest>

#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include "CounterTestWindow.h"
#include "PdfText.h"
#include "ServerForm.h"
#include "TestStore.h"
#include "records/SalesRecordsWindow.h"
#include "platform/TillSettings.h"
#include "settings/ServerSettingsDialog.h"
#include "settings/SettingsWindow.h"
#include "store/Catalogue.h"
#include "store/PaymentMethods.h"
#include "store/ShopSettings.h"
#include "widgets/ReportListModel.h"

// Two tills, each a counter window with a connection of its own, on one server database.
class ServerCounterTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void twoTillsSellAtOnce();
    void otherTillsChangesArrive();
    void lostServerKeepsTheSaleOnScreen();
    void recordsAndSettingsWindowsWorkOnTheServer();
    void settingsWindowMovesATillsFileToTheServer();

private:
    // Reads the server through the store's own connection, apart from both tills.
    QString scalar(const QString& sql) const { return store_->scalar(sql); }

    std::unique_ptr<TestStore> store_;
    std::unique_ptr<CounterTestWindow> first_;
    std::unique_ptr<CounterTestWindow> second_;
};

void ServerCounterTest::init() {
    store_ = std::make_unique<TestStore>(true);
    KORVANE_REQUIRE_SERVER(store_->isValid());
    first_ = std::make_unique<CounterTestWindow>();
    second_ = std::make_unique<CounterTestWindow>();
    QVERIFY(first_->open(QStringLiteral("admin"), store_->target(), QStringLiteral("first till")));
    QVERIFY(second_->open(QStringLiteral("admin"), store_->target(), QStringLiteral("second till")));
}

void ServerCounterTest::cleanup() {
    // Guarded because init can stop before the windows exist.
    if (first_) VERIFY_PROMPTS_SETTLED(first_->platform.prompts);
    if (second_) VERIFY_PROMPTS_SETTLED(second_->platform.prompts);
    first_.reset();
    second_.reset();
    store_.reset();
}

void ServerCounterTest::twoTillsSellAtOnce() {
    // Both tills show the same next number.
    const QString shown = first_->text("编辑框_单号");
    QCOMPARE(second_->text("编辑框_单号"), shown);
    first_->addLine(QStringLiteral("打印机"), QStringLiteral("1"), QStringLiteral("80"));
    second_->addLine(QStringLiteral("麦克风"), QStringLiteral("2"), QStringLiteral("10"));
    // The first till stores under the number both tills showed.
    first_->click("按钮_仅保存小票");
    // The second till's number was taken meanwhile: its receipt prints and stores the next one.
    QTemporaryDir printed;
    FakePrinting& printers = second_->platform.printers;
    printers.printers = QStringList{QStringLiteral("二号小票机")};
    printers.defaultName = printers.printers.first();
    printers.outputDirectory = printed.path();
    // F5 on the second window prints and stores its sale.
    QTest::keyClick(second_->window.get(), Qt::Key_F5);
    QCOMPARE(printers.jobTitles.size(), 1);
    // The second sale is the only one of 20.00 (2 × 10); the first is 80.00.
    const QString stored = scalar(QStringLiteral("SELECT 销售票号 FROM 销售记录 WHERE 金额 = '20.00'"));
    QVERIFY(!stored.isEmpty());
    QVERIFY(stored != shown);
    QCOMPARE(scalar(QStringLiteral("SELECT 销售票号 FROM 销售记录 WHERE 金额 = '80.00'")), shown);
    // The job title and the printed PDF text carry the number actually stored, not the one that
    // had been on screen.
    QCOMPARE(printers.jobTitles.first(), QStringLiteral("小票 ") + stored);
    const QList<PdfWord> words = pdfWords(printers.jobs.first());
    QVERIFY(std::any_of(words.begin(), words.end(), [&](const PdfWord& w) { return w.text.endsWith(stored); }));
    // One detail row per receipt: neither sale lost or doubled a line.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM 销售详情 d JOIN 销售记录 r ON r.ID = d.关联 WHERE r.销售票号 IN ('%1', '%2')")
                        .arg(shown, stored)),
             QStringLiteral("2"));
    // After storing, the second till shows a number past the one it used.
    QVERIFY(second_->text("编辑框_单号") != stored);
    QCOMPARE(second_->rows(), 0);
}

void ServerCounterTest::otherTillsChangesArrive() {
    // A price changed at the first till is what the second till's type-ahead offers.
    QVERIFY(Catalogue(*first_->db).change(23, QStringLiteral("dyj-打印机"), QStringLiteral("95")));
    second_->retype("编辑框_名称", QStringLiteral("dyj"));
    // The second till's type-ahead shows the new price.
    QCOMPARE(second_->text("编辑框_单价"), QStringLiteral("95.00"));
    // A payment method and a shop name reach the second till's window within two seconds.
    QVERIFY(PaymentMethods(*first_->db).add(QStringLiteral("储值卡")));
    QVERIFY(ShopSettings(*first_->db).write(ShopSetting::ShopName, QStringLiteral("二号店")));
    auto* methods = second_->find<QComboBox>("组合框_付款方式");
    // Nothing is done on the second till; QTRY polls for up to 2000 ms.
    QTRY_VERIFY_WITH_TIMEOUT(methods->findText(QStringLiteral("储值卡")) >= 0, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(second_->text("编辑框_店名"), QStringLiteral("二号店"), 2000);
}

void ServerCounterTest::lostServerKeepsTheSaleOnScreen() {
    second_->addLine(QStringLiteral("打印机"), QStringLiteral("1"), QStringLiteral("80"));
    second_->addLine(QStringLiteral("麦克风"), QStringLiteral("1"), QStringLiteral("10"));
    const QString receipts = scalar(QStringLiteral("SELECT count(*) FROM 销售记录"));
    // The server goes away while the sale is being stored.
    QVERIFY(store_->exec(QStringLiteral(
        "CREATE FUNCTION cut() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); "
        "RETURN NEW; END $$")));
    QVERIFY(store_->exec(QStringLiteral("CREATE TRIGGER cut BEFORE INSERT ON 销售详情 FOR EACH ROW EXECUTE FUNCTION cut()")));
    second_->platform.prompts.expect(QStringLiteral("无法连接数据库服务器，本单未保存，请检查网络后重试。"));
    second_->click("按钮_仅保存小票");
    // Both lines stay on screen, and the unchanged count shows no record was kept.
    QCOMPARE(second_->rows(), 2);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM 销售记录")), receipts);
    // Back again: the same button stores it, once.
    QVERIFY(store_->exec(QStringLiteral("DROP TRIGGER cut ON 销售详情")));
    // The number shown before the retry is the one that gets stored.
    const QString number = second_->text("编辑框_单号");
    second_->click("按钮_仅保存小票");
    QCOMPARE(second_->rows(), 0);
    // Exactly one more record, for 80 + 10 = 90.00.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM 销售记录")).toInt(), receipts.toInt() + 1);
    QCOMPARE(scalar(QStringLiteral("SELECT 金额 FROM 销售记录 WHERE 销售票号 = '%1'").arg(number)), QStringLiteral("90.00"));
}

void ServerCounterTest::recordsAndSettingsWindowsWorkOnTheServer() {
    first_->addLine(QStringLiteral("打印机"), QStringLiteral("1"), QStringLiteral("80"));
    const QString number = first_->text("编辑框_单号");
    first_->click("按钮_仅保存小票");
    // The records window lists today's sale from the server.
    first_->window->findChild<QAction*>(QStringLiteral("统计销售"))->trigger();
    auto* records = first_->window->findChild<SalesRecordsWindow*>();
    QVERIFY(records);
    // One row, the sale just stored, with its number in column 1.
    QCOMPARE(records->list().rowCount(), 1);
    QCOMPARE(records->list().cell(0, 1), number);
    records->close();
    // The settings window writes the shop's name to the server.
    first_->window->findChild<QAction*>(QStringLiteral("软件设置"))->trigger();
    auto* settings = first_->window->findChild<SettingsWindow*>();
    QVERIFY(settings);
    auto* shopName = control<QLineEdit>(settings, QStringLiteral("编辑框_店名"));
    shopName->setFocus();
    shopName->selectAll();
    // The apostrophe checks quoting in the server write.
    typeText(shopName, QStringLiteral("O'Brien 小店"));
    first_->platform.prompts.expect(QStringLiteral("基本信息已经保存！"));
    QTest::mouseClick(control<QPushButton>(settings, QStringLiteral("按钮_保存")), Qt::LeftButton);
    QCOMPARE(scalar(QStringLiteral("SELECT 店名 FROM 配置文件")), QStringLiteral("O'Brien 小店"));
}

void ServerCounterTest::settingsWindowMovesATillsFileToTheServer() {
    // A till that has been selling on its own file.
    CounterTestWindow local;
    QVERIFY(local.open());
    local.addLine(QStringLiteral("显示器"), QStringLiteral("1"), QStringLiteral("300"));
    const QString number = local.text("编辑框_单号");
    local.click("按钮_仅保存小票");
    local.window->findChild<QAction*>(QStringLiteral("软件设置"))->trigger();
    auto* settings = local.window->findChild<SettingsWindow*>();
    QVERIFY(settings);
    QSignalSpy restarts(local.window.get(), &MainWindow::restartRequested);
    // The copy is confirmed with Yes, then a notice reports where the data went.
    local.platform.prompts.expectStartingWith(QStringLiteral("将把本机的全部数据"), MessageAnswer::Yes);
    local.platform.prompts.expectStartingWith(QStringLiteral("已复制到“"));
    QString unused;
    const ServerAddress address = ServerAddress::parse(store_->target(), &unused).value();
    // Fills the server form with the store's address once it opens, running these checks on it
    // first.
    answerServerForm(address, [](ServerSettingsDialog* dialog) {
        // Only a server can be chosen when the data are moved.
        QVERIFY(!control<QRadioButton>(dialog, QStringLiteral("单选框_本机文件"))->isEnabled());
        QCOMPARE(control<QPushButton>(dialog, QStringLiteral("按钮_保存"))->text(), QStringLiteral("迁移"));
    });
    QTest::mouseClick(control<QPushButton>(settings, QStringLiteral("按钮_迁移到服务器")), Qt::LeftButton);
    // The form opens over the settings window; its answer comes from the event loop.
    QCoreApplication::processEvents();
    // The window asks to restart once the move is done.
    QCOMPARE(restarts.count(), 1);
    // The seed's sale plus the one just made: 2 records copied.
    QVERIFY2(local.platform.prompts.shownTexts().last().contains(QStringLiteral("销售记录 2 条")),
             qPrintable(local.platform.prompts.shownTexts().last()));
    // The till's settings now point at the server.
    QCOMPARE(TillSettings(local.dir->path()).databaseUrl(), address.url());
    QCOMPARE(scalar(QStringLiteral("SELECT 金额 FROM 销售记录 WHERE 销售票号 = '%1'").arg(number)), QStringLiteral("300.00"));
    VERIFY_PROMPTS_SETTLED(local.platform.prompts);
}

QTEST_MAIN(ServerCounterTest)
#include "tst_servercounter.moc"
