/*
 * Drives a CounterTestWindow over a fresh copy of the seed database for each test, rings sales up
 * through its widgets, and checks the result both on screen and with SQL against the database
 * file. Receipt numbers are a prefix (a custom one, or the date as yymmdd) followed by a counter
 * taken from the previous number, and the numbering dialog can change that format. Tests that
 * expect a prompt queue it on the fake prompter before the click that raises it, and cleanup
 * checks the prompter while the window still exists. The seed holds one stored sale, so a new
 * sale's record is expected under ID 402.
 */
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "CounterTestWindow.h"
#include "counter/NumberFormatDialog.h"
#include "store/StoreProblem.h"

// Receipt numbers, the numbering dialog and storing a sale, checked in the database file.
class SaveSaleTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void keyboardOnlySaleIsStored();
    void twoLinesWithANote();
    void startNumber_data();
    void startNumber();
    void typedNumberIsStoredAndFollowed();
    void datePrefixAcrossMidnight();
    void failedSaveStoresNothing_data();
    void failedSaveStoresNothing();
    void saleStaysOnScreenWhenTheDataFolderIsGone();
    void nothingToSave();
    void shortfallIsAskedFor_data();
    void shortfallIsAskedFor();
    void notKeepingRecordsStillClearsAndAdvances();
    void dialogChoosesTheFormat_data();
    void dialogChoosesTheFormat();
    void dialogRefusesAnEmptyPrefix();

private:
    // Rebuilt in init for every test, so no test sees another test's sales or settings.
    std::unique_ptr<CounterTestWindow> c_;
    // Counts a table's rows by pasting the name into the SQL, so only literal table names from
    // this file are passed in.
    QString count(const char* table) const {
        return c_->dir->scalar(QStringLiteral("SELECT count(*) FROM ") + QString::fromUtf8(table));
    }
};

void SaveSaleTest::init() {
    c_ = std::make_unique<CounterTestWindow>();
    QVERIFY(c_->dir->isValid());
}

void SaveSaleTest::cleanup() {
    // Taken before reset, because the prompter lives in the window's platform and reset destroys
    // it.
    FakePrompter& prompts = c_->platform.prompts;
    VERIFY_PROMPTS_SETTLED(prompts);
    c_.reset();
}

void SaveSaleTest::keyboardOnlySaleIsStored() {
    QVERIFY(c_->open());
    // The seed's one sale is numbered 0000000000001, so the next shown is 0000000000002.
    QCOMPARE(c_->text("编辑框_单号"), QStringLiteral("0000000000002"));
    QLineEdit* name = c_->find("编辑框_名称");
    // Typing dyj and Return picks 打印机 at 80.00 from the catalogue without the mouse.
    typeText(name, QStringLiteral("dyj"));
    QTest::keyClick(name, Qt::Key_Return);
    c_->retype("编辑框_实收", QStringLiteral("200"));
    // 200 received less the 80.00 total gives 120.00 change; QTRY waits for the box to update.
    QTRY_COMPARE(c_->text("编辑框_找零"), QStringLiteral("120.00"));
    c_->click("按钮_仅保存小票");
    // ID 402 is the record after the seed's, and it must carry the number that was on screen.
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT 销售票号 FROM 销售记录 WHERE ID = 402")),
             QStringLiteral("0000000000002"));
    // The sale time comes from the platform's fake clock, not the real one.
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT 金额 || '|' || 数量 || '|' || 收银员 || '|' || 销售时间 "
                                            "FROM 销售记录 WHERE ID = 402")),
             QStringLiteral("80.00|1|admin|2026-12-11 09:30:05"));
    QCOMPARE(c_->dir->scalar(
                 QStringLiteral("SELECT 名称 || '|' || 数量 || '|' || 单价 || '|' || 金额 || '|' || 折后 "
                                "FROM 销售详情 WHERE 关联 = 402")),
             QStringLiteral("打印机|1|80.00|80.00|80.00"));
    // A successful save empties the table and totals and moves the number on by one.
    QCOMPARE(c_->rows(), 0);
    QCOMPARE(c_->label("标签_总量"), QString());
    QCOMPARE(c_->label("标签_总金额"), QString());
    QCOMPARE(c_->text("编辑框_单号"), QStringLiteral("0000000000003"));
    // Ready for the next customer: no old amounts, the cursor in the name box.
    QCOMPARE(c_->text("编辑框_实收"), QString());
    QCOMPARE(c_->text("编辑框_找零"), QString());
    QVERIFY(c_->hasFocus("编辑框_名称"));
}

void SaveSaleTest::twoLinesWithANote() {
    // 备注 'N' gives each sale a note, and 折扣 '真' turns on the discount box used below.
    QVERIFY(c_->dir->exec(QStringLiteral("UPDATE 配置文件 SET 备注 = 'N', 折扣 = '真'")));
    QVERIFY(c_->open());
    auto* rates = c_->find<QComboBox>("组合框_折扣");
    rates->setCurrentIndex(rates->findText(QStringLiteral("9.5")));
    // The apostrophe checks that item names reach SQL properly quoted.
    c_->addLine(QStringLiteral("O'Brien"), QStringLiteral("3"), QStringLiteral("10"));
    c_->addLine(QStringLiteral("茶"), QStringLiteral("1"), QStringLiteral("5"));
    QVERIFY(c_->window->saveSale());
    QCOMPARE(count("销售记录"), QStringLiteral("2"));
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT count(*) FROM 销售详情 WHERE 关联 = 402")),
             QStringLiteral("2"));
    // The record's 金额 keeps the undiscounted total, 3 × 10 + 1 × 5 = 35.00; the expected strings
    // also pin the exact spacing around each note.
    QCOMPARE(
        c_->dir->scalar(QStringLiteral("SELECT 金额 || '|' || 备注 || '|' FROM 销售记录 WHERE ID = 402")),
        QStringLiteral("35.00|N |"));
    // 折后 is each line at rate 9.5: 30 × 0.95 = 28.50 and 5 × 0.95 = 4.75.
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT group_concat(名称 || ':' || 折后 || ':' || 备注, ';') "
                                            "FROM 销售详情 WHERE 关联 = 402 ORDER BY ID")),
             QStringLiteral("O'Brien:28.50: N;茶:4.75: N"));
    // How it was paid: the method on screen and what was charged after the discount.
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT 方式 || '|' || 金额 FROM 付款明细 WHERE 关联 = 402")),
             QStringLiteral("现金|33.25"));
}

void SaveSaleTest::startNumber_data() {
    // setup holds SQL statements separated by '; ', run before opening; shown is the number
    // expected on screen and then in the stored record.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("shown");
    QTest::newRow("seed database") << ""
                                   << "0000000000002";
    // The expected values show the counter read from the stored number's last seven characters:
    // 0000041 becomes 0000042 after the NO prefix.
    QTest::newRow("custom prefix NO") << "UPDATE 配置文件 SET 单号格式 = 'NO'; "
                                         "UPDATE 销售记录 SET 销售票号 = 'NO0000041'"
                                      << "NO0000042";
    // Mode 2 puts the fake clock's date, 261211, first, while the counter carries on from
    // yesterday's 0000017 to 0000018 instead of restarting.
    QTest::newRow("date prefix, yesterday's counter") << "UPDATE 配置文件 SET 全局单号格式 = '2'; "
                                                         "UPDATE 销售记录 SET 销售票号 = '2612100000017'"
                                                      << "2612110000018";
    // A mode of 7 is treated as the date prefix.
    QTest::newRow("unknown mode counts as date") << "UPDATE 配置文件 SET 全局单号格式 = '7'"
                                                 << "2612110000002";
    // 9999999 + 1 needs eight digits, so the number grows to fourteen characters instead of
    // wrapping.
    QTest::newRow("counter past seven digits") << "UPDATE 销售记录 SET 销售票号 = '0000009999999'"
                                               << "00000010000000";
    // With no stored sale the counter starts at 1 under the default 000000 prefix.
    QTest::newRow("no sale stored") << "DELETE FROM 销售记录"
                                    << "0000000000001";
}

void SaveSaleTest::startNumber() {
    QFETCH(QString, setup);
    QFETCH(QString, shown);
    for (const QString& sql : setup.split(QStringLiteral("; "), Qt::SkipEmptyParts))
        QVERIFY(c_->dir->exec(sql));
    QVERIFY(c_->open());
    QCOMPARE(c_->text("编辑框_单号"), shown);
    c_->addLine(QStringLiteral("笔"), QStringLiteral("1"), QStringLiteral("1"));
    c_->click("按钮_仅保存小票");
    // The newest record must carry exactly the number that was shown.
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT 销售票号 FROM 销售记录 ORDER BY ID DESC LIMIT 1")),
             shown);
}

void SaveSaleTest::typedNumberIsStoredAndFollowed() {
    QVERIFY(c_->open());
    // A typed number is stored exactly as typed.
    c_->retype("编辑框_单号", QStringLiteral("A12"));
    c_->addLine(QStringLiteral("笔"), QStringLiteral("1"), QStringLiteral("1"));
    c_->click("按钮_仅保存小票");
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT 销售票号 FROM 销售记录 WHERE ID = 402")),
             QStringLiteral("A12"));
    // A12 has no seven-digit counter to follow, so the next number restarts at 1 under the default
    // prefix.
    QCOMPARE(c_->text("编辑框_单号"), QStringLiteral("0000000000001"));
    c_->retype("编辑框_单号", QStringLiteral("X0000500"));
    c_->addLine(QStringLiteral("笔"), QStringLiteral("1"), QStringLiteral("1"));
    c_->click("按钮_仅保存小票");
    // X0000500's last seven characters give 500, so the next is 501; the X is not carried over.
    QCOMPARE(c_->text("编辑框_单号"), QStringLiteral("0000000000501"));
}

void SaveSaleTest::datePrefixAcrossMidnight() {
    QVERIFY(c_->dir->exec(QStringLiteral("UPDATE 配置文件 SET 全局单号格式 = '2'")));
    // Opened one second before midnight, so the shown number carries 240304.
    c_->platform.time.set(QDateTime(QDate(2024, 3, 4), QTime(23, 59, 59)));
    QVERIFY(c_->open());
    QCOMPARE(c_->text("编辑框_单号"), QStringLiteral("2403040000002"));
    // The clock passes midnight before saving, and the stored number is made again at save time
    // with 240305 and stored with the new time.
    c_->platform.time.set(QDateTime(QDate(2024, 3, 5), QTime(0, 0, 10)));
    c_->addLine(QStringLiteral("笔"), QStringLiteral("1"), QStringLiteral("1"));
    c_->click("按钮_仅保存小票");
    QCOMPARE(
        c_->dir->scalar(QStringLiteral("SELECT 销售票号 || '|' || 销售时间 FROM 销售记录 WHERE ID = 402")),
        QStringLiteral("2403050000002|2024-03-05 00:00:10"));
    QCOMPARE(c_->text("编辑框_单号"), QStringLiteral("2403050000003"));
}

void SaveSaleTest::failedSaveStoresNothing_data() {
    // A non-empty badLine adds a second line that the trigger refuses; the second row instead
    // leaves the cashier empty.
    QTest::addColumn<QString>("badLine");
    QTest::addColumn<QString>("cashier");
    QTest::addColumn<QString>("message");
    QTest::newRow("second line refused") << "CHECK"
                                         << "admin"
                                         << "添加失败！\n数据库错误：refused";
    QTest::newRow("no cashier") << ""
                                << ""
                                << "添加失败！\n“收银员”不能为空。";
}

void SaveSaleTest::failedSaveStoresNothing() {
    QFETCH(QString, badLine);
    QFETCH(QString, cashier);
    QFETCH(QString, message);
    // A trigger stands in for any database refusal of a line.
    QVERIFY(
        c_->dir->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON 销售详情 WHEN NEW.名称 = '坏' "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    QVERIFY(c_->open());
    // This line goes in before the refused one.
    c_->addLine(QStringLiteral("笔"), QStringLiteral("1"), QStringLiteral("1"));
    if (!badLine.isEmpty()) c_->addLine(QStringLiteral("坏"), QStringLiteral("1"), QStringLiteral("2"));
    c_->retype("编辑框_收银员", cashier);
    c_->platform.prompts.expect(message);
    c_->click("按钮_仅保存小票");
    // Both counts stay at the seed's one row, so the first line's insert is undone together with
    // the record.
    QCOMPARE(count("销售记录"), QStringLiteral("1"));
    QCOMPARE(count("销售详情"), QStringLiteral("1"));
    // The sale stays on screen with its number and total so the cashier can correct it and save
    // again.
    QCOMPARE(c_->rows(), badLine.isEmpty() ? 1 : 2);
    QCOMPARE(c_->text("编辑框_单号"), QStringLiteral("0000000000002"));
    QVERIFY(!c_->label("标签_总金额").isEmpty());
}

void SaveSaleTest::saleStaysOnScreenWhenTheDataFolderIsGone() {
    QVERIFY(c_->open());
    c_->addLine(QStringLiteral("笔"), QStringLiteral("2"), QStringLiteral("1.50"));
    const QString folder = c_->dir->path();
    // The whole data folder disappears under the open window.
    QVERIFY(QDir(folder).removeRecursively());
    c_->platform.prompts.expect(QStringLiteral("添加失败！\n") + StoreProblem::fileReplaced());
    c_->click("按钮_仅保存小票");
    // The sale stays on screen, and the number does not advance.
    QCOMPARE(c_->rows(), 1);
    QCOMPARE(c_->text("编辑框_单号"), QStringLiteral("0000000000002"));
    c_->close();
    // Nothing was written anywhere else.
    QVERIFY(!QFileInfo::exists(folder));
}

void SaveSaleTest::nothingToSave() {
    QVERIFY(c_->open());
    // Saving an empty table only raises a prompt; the number stays where it was.
    c_->platform.prompts.expect(QStringLiteral("没有可以保存的数据！"));
    c_->click("按钮_仅保存小票");
    QCOMPARE(c_->text("编辑框_单号"), QStringLiteral("0000000000002"));
    c_->addLine(QStringLiteral("笔"), QStringLiteral("1"), QStringLiteral("1"));
    // An empty number box is refused even with a line to sell, and nothing is stored.
    c_->retype("编辑框_单号", QString());
    c_->platform.prompts.expect(QStringLiteral("单号不能为空！"));
    c_->click("按钮_仅保存小票");
    QCOMPARE(c_->rows(), 1);
    QCOMPARE(count("销售记录"), QStringLiteral("1"));
}

void SaveSaleTest::shortfallIsAskedFor_data() {
    QTest::addColumn<QString>("how");  // a button, or the F5 key
    QTest::addColumn<QString>("received");
    QTest::addColumn<MessageAnswer>("answer");  // Ok: enough received, nothing asked
    // 26 received against the discounted 3 × 10 × 0.95 = 28.50 is 2.50 short.
    QTest::newRow("save only, short, No") << "按钮_仅保存小票"
                                          << "26" << MessageAnswer::No;
    QTest::newRow("save only, short, Yes") << "按钮_仅保存小票"
                                           << "26" << MessageAnswer::Yes;
    QTest::newRow("print, short, No") << "按钮_打印小票"
                                      << "26" << MessageAnswer::No;
    QTest::newRow("F5, short, Yes") << "F5"
                                    << "26" << MessageAnswer::Yes;
    // 28.5 equals the discounted total exactly, so the shortfall is measured against 28.50, not
    // the undiscounted 30, and nothing is asked.
    QTest::newRow("print, the discounted total") << "按钮_打印小票"
                                                 << "28.5" << MessageAnswer::Ok;
}

void SaveSaleTest::shortfallIsAskedFor() {
    QFETCH(QString, how);
    QFETCH(QString, received);
    QFETCH(MessageAnswer, answer);
    QTemporaryDir out;
    // A single fake printer writing into a temporary folder lets the print paths produce jobs with
    // no real device.
    FakePrinting& printers = c_->platform.printers;
    printers.printers = QStringList{QStringLiteral("前台小票机")};
    printers.defaultName = printers.printers.first();
    printers.outputDirectory = out.path();
    QVERIFY(c_->dir->exec(QStringLiteral("UPDATE 配置文件 SET 折扣 = '真'")));
    QVERIFY(c_->open());
    auto* rates = c_->find<QComboBox>("组合框_折扣");
    rates->setCurrentIndex(rates->findText(QStringLiteral("9.5")));
    c_->addLine(QStringLiteral("笔"), QStringLiteral("3"), QStringLiteral("10"));
    c_->retype("编辑框_实收", received);
    // Only short rows queue the question, together with the answer the fake prompter gives.
    if (answer != MessageAnswer::Ok)
        c_->platform.prompts.expect(QStringLiteral("实收金额不足，还差 2.50 元，仍然保存吗？"), answer);
    // F5 goes to whichever widget has focus, like a key press at the till.
    if (how == QStringLiteral("F5"))
        CounterTestWindow::keyIntoFocus(Qt::Key_F5);
    else
        c_->click(how.toUtf8().constData());
    if (answer != MessageAnswer::Ok) {
        // Exactly one question, with Yes and No buttons and No as the default button.
        QCOMPARE(c_->platform.prompts.shown().size(), 1);
        const Message asked = c_->platform.prompts.shown().last().message;
        QCOMPARE(asked.buttons, MessageButtons::YesNo);
        QCOMPARE(asked.defaultButton, DefaultButton::Negative);
    }
    // F5 counts as a printing path, like the print button.
    const bool printing = how != QStringLiteral("按钮_仅保存小票");
    if (answer == MessageAnswer::No) {
        // Nothing printed or stored; the sale and the amount wait for the cashier.
        QCOMPARE(count("销售记录"), QStringLiteral("1"));
        QVERIFY(printers.jobs.isEmpty());
        QCOMPARE(c_->rows(), 1);
        QCOMPARE(c_->text("编辑框_实收"), received);
        // -2.50 is 26 − 28.50, left on screen for the cashier to correct.
        QCOMPARE(c_->text("编辑框_找零"), QStringLiteral("-2.50"));
        QVERIFY(c_->hasFocus("编辑框_实收"));
    } else {
        QCOMPARE(count("销售记录"), QStringLiteral("2"));
        QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT 折后 FROM 销售详情 WHERE 关联 = 402")),
                 QStringLiteral("28.50"));
        // Only the printing paths produce a job.
        QCOMPARE(printers.jobs.size(), printing ? 1 : 0);
        QCOMPARE(c_->rows(), 0);
        QCOMPARE(c_->text("编辑框_实收"), QString());
        QCOMPARE(c_->text("编辑框_找零"), QString());
        QVERIFY(c_->hasFocus("编辑框_名称"));
    }
}

void SaveSaleTest::notKeepingRecordsStillClearsAndAdvances() {
    // '假' turns off keeping records: nothing is written, yet the screen resets as after a real
    // save.
    QVERIFY(c_->dir->exec(QStringLiteral("UPDATE 配置文件 SET 保存销售记录 = '假'")));
    QVERIFY(c_->open());
    c_->addLine(QStringLiteral("笔"), QStringLiteral("1"), QStringLiteral("1"));
    c_->click("按钮_仅保存小票");
    QCOMPARE(c_->rows(), 0);
    QCOMPARE(c_->text("编辑框_单号"), QStringLiteral("0000000000003"));
    // Still only the seed's record.
    QCOMPARE(count("销售记录"), QStringLiteral("1"));
    c_->close();
    QVERIFY(c_->open());
    // Reopening works the number out from the database again, where the seed's sale is still the
    // last, so it shows 0000000000002 again.
    QCOMPARE(c_->text("编辑框_单号"), QStringLiteral("0000000000002"));
}

void SaveSaleTest::dialogChoosesTheFormat_data() {
    QTest::addColumn<bool>("custom");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("mode");
    // Applying a format from the dialog restarts the counter at 1, unlike startNumber, where the
    // stored count carries on.
    QTest::newRow("custom prefix") << true << "NO"
                                   << "NO0000001"
                                   << "1";
    // The prefix box is off with the date prefix; the stored custom prefix stays.
    QTest::newRow("date prefix") << false << "000000"
                                 << "2612110000001"
                                 << "2";
}

void SaveSaleTest::dialogChoosesTheFormat() {
    QFETCH(bool, custom);
    QFETCH(QString, prefix);
    QFETCH(QString, shown);
    QFETCH(QString, mode);
    QVERIFY(c_->open());
    NumberFormatDialog* dialog = c_->window->openNumberFormatDialog(c_->window.get());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("销售Korvane"));
    auto* customBox = control<QCheckBox>(dialog, QStringLiteral("选择框1"));
    auto* dateBox = control<QCheckBox>(dialog, QStringLiteral("选择框2"));
    // The seed's settings: custom prefix 000000 in mode 1, with 编辑框2 showing today's date part.
    QVERIFY(customBox->isChecked());
    QVERIFY(!dateBox->isChecked());
    QCOMPARE(control<QLineEdit>(dialog, QStringLiteral("编辑框1"))->text(), QStringLiteral("000000"));
    QCOMPARE(control<QLineEdit>(dialog, QStringLiteral("编辑框2"))->text(), QStringLiteral("261211"));
    // The two boxes act as a pair: checking the date box unchecks the custom one and disables the
    // prefix box.
    if (!custom) QTest::mouseClick(dateBox, Qt::LeftButton);
    QCOMPARE(customBox->isChecked(), custom);
    QCOMPARE(dateBox->isChecked(), !custom);
    QCOMPARE(control<QLineEdit>(dialog, QStringLiteral("编辑框1"))->isEnabled(), custom);
    QLineEdit* prefixBox = control<QLineEdit>(dialog, QStringLiteral("编辑框1"));
    if (custom) {
        prefixBox->setFocus();
        prefixBox->selectAll();
        QTest::keyClick(prefixBox, Qt::Key_Backspace);
        typeText(prefixBox, prefix);
    }
    QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("按钮1")), Qt::LeftButton);
    // 按钮1 applies without closing the dialog; the new number and the mode|prefix pair in 配置文件 are
    // already in place.
    QVERIFY(dialog->isVisible());
    QCOMPARE(c_->text("编辑框_单号"), shown);
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT 全局单号格式 || '|' || 单号格式 FROM 配置文件")),
             mode + QLatin1Char('|') + prefix);
    QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("按钮2")), Qt::LeftButton);
    c_->addLine(QStringLiteral("笔"), QStringLiteral("1"), QStringLiteral("1"));
    c_->click("按钮_仅保存小票");
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT 销售票号 FROM 销售记录 WHERE ID = 402")), shown);
    // The sale after the new format's first one has counter 0000002.
    QCOMPARE(c_->text("编辑框_单号").right(7), QStringLiteral("0000002"));
}

void SaveSaleTest::dialogRefusesAnEmptyPrefix() {
    QVERIFY(c_->open());
    NumberFormatDialog* dialog = c_->window->openNumberFormatDialog(c_->window.get());
    QLineEdit* prefixBox = control<QLineEdit>(dialog, QStringLiteral("编辑框1"));
    prefixBox->selectAll();
    QTest::keyClick(prefixBox, Qt::Key_Backspace);
    // The date prefix is chosen, yet an empty custom prefix is still refused.
    QTest::mouseClick(control<QCheckBox>(dialog, QStringLiteral("选择框2")), Qt::LeftButton);
    c_->platform.prompts.expect(QStringLiteral("自定义前缀不能为空！"));
    QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("按钮1")), Qt::LeftButton);
    // The refusal writes nothing: mode 1 and 000000 remain.
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT 全局单号格式 || '|' || 单号格式 FROM 配置文件")),
             QStringLiteral("1|000000"));
    QCOMPARE(c_->text("编辑框_单号"), QStringLiteral("0000000000002"));
}

QTEST_MAIN(SaveSaleTest)
#include "tst_savesale.moc"
