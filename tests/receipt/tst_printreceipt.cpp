/*
 * Drives the counter window through CounterTestWindow with fake printing and a fake prompter,
 * rings up sales, prints them and checks what follows: the rows stored in the database, the
 * prompts shown with their answers, the print jobs, and the paper itself. Positions on paper come
 * from the job's PDF through pdfWords and findWord; ink comes from pages rasterised with pdftoppm.
 * Each test queues the prompts it expects, with their answers, before the click that raises them.
 * init builds a fresh window and output directory for every test, and cleanup checks that the
 * prompter has settled before the window goes.
 */
#include <QBuffer>
#include <QImage>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>

#include "PdfText.h"
#include "../counter/CounterTestWindow.h"
#include "receipt/ReceiptOutput.h"
#include "settings/SettingsWindow.h"
#include <QAction>
#include <QCheckBox>

// Printing from the counter: the questions, the reprints, the one stored sale, and the paper itself.
class PrintReceiptTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void emptySaleIsNotPrinted();
    void printedSaleIsStoredOnce_data();
    void printedSaleIsStoredOnce();
    void noReceiptAsksWhetherToSave_data();
    void noReceiptAsksWhetherToSave();
    void printerChosenInTheDialog();
    void pickedProductKeepsItsCents();
    void positionsOnPaper();
    void marginAndOffsetOnPaper();
    void separatorLinesAreDotted();
    void textStaysClearOfTheSeparators_data();
    void textStaysClearOfTheSeparators();
    void longNoteGoesOnOverPages();
    void logoOnPaper_data();
    void logoOnPaper();
    void nextReceiptFollowsTheSettingsWindow();

private:
    void ringUpOneLine();
    // Only sales with an ID above 401 are counted, so this gives the sales stored by the test
    // itself; the first of them is queried as ID 402 further down.
    QString storedSales() const { return c_->dir->scalar(QStringLiteral("SELECT count(*) FROM 销售记录 WHERE ID > 401")); }
    // QList::value gives an empty string when there is no job. Each job is handed to pdftoppm as a
    // file, so it is the path of that job's PDF.
    QString lastJob() const { return c_->platform.printers.jobs.value(c_->platform.printers.jobs.size() - 1); }

    std::unique_ptr<CounterTestWindow> c_;
    std::unique_ptr<QTemporaryDir> out_;
};

void PrintReceiptTest::init() {
    c_ = std::make_unique<CounterTestWindow>();
    out_ = std::make_unique<QTemporaryDir>();
    FakePrinting& printers = c_->platform.printers;
    // A single printer that is also the default lets printing go ahead without a choice dialog;
    // printedSaleIsStoredOnce checks that jobs go to this name.
    printers.printers = QStringList{QStringLiteral("前台小票机")};
    printers.defaultName = QStringLiteral("前台小票机");
    printers.outputDirectory = out_->path();
    QVERIFY(c_->dir->isValid());
    // The note is what positionsOnPaper expects to find at 48 mm down.
    QVERIFY(c_->dir->exec(QStringLiteral("UPDATE 配置文件 SET 备注 = '谢谢惠顾'")));
}

void PrintReceiptTest::cleanup() {
    FakePrompter& prompts = c_->platform.prompts;
    VERIFY_PROMPTS_SETTLED(prompts);
    c_.reset();
}

void PrintReceiptTest::ringUpOneLine() {
    QVERIFY(c_->open());
    // Two at 80 gives the 160.00 amount that later queries and positions check.
    c_->addLine(QStringLiteral("打印机"), QStringLiteral("2"), QStringLiteral("80"));
    QCOMPARE(c_->rows(), 1);
}

void PrintReceiptTest::emptySaleIsNotPrinted() {
    QVERIFY(c_->open());
    c_->platform.prompts.expect(QStringLiteral("没有可以打印的数据！"));
    c_->click("按钮_打印小票");
    c_->platform.prompts.expect(QStringLiteral("没有可以预览的数据！"));
    c_->click("按钮_打印预览");
    QVERIFY(c_->platform.printers.jobs.isEmpty());
    QCOMPARE(storedSales(), QStringLiteral("0"));
}

void PrintReceiptTest::printedSaleIsStoredOnce_data() {
    QTest::addColumn<bool>("showDone");
    QTest::addColumn<bool>("askAgain");
    QTest::addColumn<int>("reprints");
    QTest::addColumn<bool>("byKey");
    QTest::newRow("quietly") << false << false << 0 << false;
    QTest::newRow("done shown") << true << false << 0 << false;
    QTest::newRow("two reprints") << true << true << 2 << false;
    QTest::newRow("F5, asked, no reprint") << false << true << 0 << true;
}

void PrintReceiptTest::printedSaleIsStoredOnce() {
    QFETCH(bool, showDone);
    QFETCH(bool, askAgain);
    QFETCH(int, reprints);
    QFETCH(bool, byKey);
    // Both flags are stored in the configuration table as the strings 真 and 假.
    QVERIFY(c_->dir->exec(QStringLiteral("UPDATE 配置文件 SET 显示打印完毕 = '%1', 提示再次打印 = '%2'")
                              .arg(showDone ? QStringLiteral("真") : QStringLiteral("假"),
                                   askAgain ? QStringLiteral("真") : QStringLiteral("假"))));
    ringUpOneLine();
    FakePrompter& prompts = c_->platform.prompts;
    // One round per print, counting the first one. With reprints = 2 there are three rounds: Yes
    // to the first two questions and No to the last, which gives the three jobs checked below.
    for (int i = 0; i <= reprints; ++i) {
        if (showDone) prompts.expect(QStringLiteral("打印完毕"));
        if (askAgain) prompts.expect(QStringLiteral("打印完毕,是否再次打印！"),
                                     i < reprints ? MessageAnswer::Yes : MessageAnswer::No);
    }
    if (byKey)
        QTest::keyClick(c_->window.get(), Qt::Key_F5);
    else
        c_->click("按钮_打印小票");

    QCOMPARE(c_->platform.printers.jobs.size(), reprints + 1);
    QCOMPARE(c_->platform.printers.jobPrinters.first(), QStringLiteral("前台小票机"));
    QCOMPARE(c_->platform.printers.jobTitles.first(), QStringLiteral("小票 0000000000002"));
    for (const FakePrompter::Shown& shown : prompts.shown()) {
        QCOMPARE(shown.message.title, QStringLiteral("提示:"));
        QCOMPARE(shown.owner, c_->window.get());
        QCOMPARE(shown.message.icon, MessageIcon::None);
        // Only the plain done message has an OK button; the question asking to print again has Yes
        // and No.
        QCOMPARE(shown.message.buttons, shown.message.text == QStringLiteral("打印完毕") ? MessageButtons::Ok
                                                                                     : MessageButtons::YesNo);
    }
    QCOMPARE(storedSales(), QStringLiteral("1"));
    // Sale 402 is stored once, with 2 × 80 = 160.00, however many copies were printed.
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT 销售票号 || '|' || 金额 FROM 销售记录 WHERE ID = 402")),
             QStringLiteral("0000000000002|160.00"));
    QCOMPARE(c_->rows(), 0);
    // Every copy is the same receipt.
    for (const QString& job : c_->platform.printers.jobs)
        QCOMPARE(findWord(pdfWords(job), QStringLiteral("单号：0000000000002")).page, 0);
}

void PrintReceiptTest::noReceiptAsksWhetherToSave_data() {
    QTest::addColumn<QStringList>("printers");
    QTest::addColumn<QString>("defaultName");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<bool>("listingFails");
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("dialogs");
    const QStringList two{QStringLiteral("A"), QStringLiteral("B")};
    // dialogs is how many printer-choice dialogs the fake should count. Only the case with two
    // printers and no default opens one.
    QTest::newRow("no printer, save") << QStringList() << QString() << false << false << true << 0;
    QTest::newRow("no printer, keep on screen") << QStringList() << QString() << false << false << false << 0;
    QTest::newRow("print system unreachable") << QStringList() << QString() << false << true << false << 0;
    QTest::newRow("dialog cancelled") << two << QString() << false << false << true << 1;
    QTest::newRow("printer refuses") << two << QStringLiteral("B") << true << false << false << 0;
    // A default named C that is not among A and B does not open the dialog; the print still fails.
    QTest::newRow("default printer gone") << two << QStringLiteral("C") << false << false << true << 0;
}

void PrintReceiptTest::noReceiptAsksWhetherToSave() {
    QFETCH(QStringList, printers);
    QFETCH(QString, defaultName);
    QFETCH(bool, refuse);
    QFETCH(bool, listingFails);
    QFETCH(bool, save);
    QFETCH(int, dialogs);
    QVERIFY(c_->dir->exec(QStringLiteral("UPDATE 配置文件 SET 显示打印完毕 = '真', 提示再次打印 = '真'")));
    FakePrinting& fake = c_->platform.printers;
    fake.printers = printers;
    fake.defaultName = defaultName;
    fake.refuseJobs = refuse;
    fake.listingFails = listingFails;
    ringUpOneLine();
    c_->platform.prompts.expect(QStringLiteral("打印失败！是否仍然保存本单？"), save ? MessageAnswer::Yes : MessageAnswer::No);
    c_->click("按钮_打印小票");
    // Only the failure question appears, even though the done and print-again prompts are switched
    // on, because nothing printed.
    QCOMPARE(c_->platform.prompts.shown().size(), 1);
    QCOMPARE(c_->platform.prompts.shown().first().message.buttons, MessageButtons::YesNo);
    QCOMPARE(fake.dialogsShown, dialogs);
    QVERIFY(fake.jobs.isEmpty());
    QCOMPARE(storedSales(), save ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(c_->rows(), save ? 0 : 1);
    // The sale number moves on only when the sale is stored.
    QCOMPARE(c_->text("编辑框_单号"), save ? QStringLiteral("0000000000003") : QStringLiteral("0000000000002"));
}

void PrintReceiptTest::printerChosenInTheDialog() {
    FakePrinting& fake = c_->platform.printers;
    fake.printers = QStringList{QStringLiteral("A"), QStringLiteral("B")};
    fake.defaultName.clear();
    fake.dialogAnswer = QStringLiteral("B");
    ringUpOneLine();
    c_->click("按钮_打印小票");
    QCOMPARE(fake.dialogsShown, 1);
    QCOMPARE(fake.jobPrinters, QStringList{QStringLiteral("B")});
    QCOMPARE(storedSales(), QStringLiteral("1"));
}

void PrintReceiptTest::pickedProductKeepsItsCents() {
    QVERIFY(c_->dir->exec(QStringLiteral("INSERT INTO 商品名称 (名称, 单价) VALUES ('打印纸', '12.50')")));
    QVERIFY(c_->open());
    auto* offered = c_->find<QComboBox>("组合框_名称");
    offered->showPopup();
    QAbstractItemView* popup = offered->view();
    // A real mouse click on the fifth row of the popup picks the product through the combo box
    // itself rather than by setting its text.
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {},
                      popup->visualRect(popup->model()->index(4, 0)).center());
    c_->click("按钮_添加商品");
    c_->click("按钮_打印小票");
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT 单价 || '|' || 金额 FROM 销售详情 WHERE 关联 = 402")),
             QStringLiteral("12.50|12.50"));
    const QList<PdfWord> words = pdfWords(lastJob());
    QCOMPARE(findWord(words, QStringLiteral("12.50")).page, 0);
    // The absence of 12.00 shows the cents were not rounded away on the way to the paper.
    QCOMPARE(findWord(words, QStringLiteral("12.00")).page, -1);
}

namespace {

// Within half a millimetre of where the layout puts it (x, y in 0.1 mm). A text's y is the top of
// the one em it is given, whatever the height of the face's own cell around it.
void verifyAt(const QList<PdfWord>& words, const QString& text, double x, double y, double points = 8) {
    const PdfWord word = findWord(words, text);
    QVERIFY2(word.page >= 0, qPrintable(text));
    // Words are placed in mm, and the expected values are in 0.1 mm, hence the division by 10. The
    // em in mm is points × 25.4 / 72; at 8 pt that is 2.822, so a box from 7.5 to 10.5 mm with its
    // centre at 9.0 has its em top at 9.0 − 1.411 = 7.589.
    const double emTop = (word.topLeft.y() + word.bottomRight.y()) / 2 - points * 25.4 / 72 / 2;
    QVERIFY2(qAbs(word.topLeft.x() - x / 10) <= 0.5 && qAbs(emTop - y / 10) <= 0.5,
             qPrintable(QStringLiteral("%1 at %2, %3 mm").arg(text).arg(word.topLeft.x()).arg(emTop)));
}

}  // namespace

void PrintReceiptTest::positionsOnPaper() {
    ringUpOneLine();
    c_->click("按钮_打印小票");
    const QList<PdfWord> words = pdfWords(lastJob());
    // The title is set in 12 pt at x = 240 − 144 = 96, that is 9.6 mm.
    verifyAt(words, QStringLiteral("科瓦内便利店"), 240 - 12 * 12, 10, 12);
    verifyAt(words, QStringLiteral("单号：0000000000002"), 0, 80);
    verifyAt(words, QStringLiteral("名称"), 0, 180);
    verifyAt(words, QStringLiteral("单价"), 255, 180);
    verifyAt(words, QStringLiteral("打印机"), 0, 230);
    verifyAt(words, QStringLiteral("2"), 182, 230);
    verifyAt(words, QStringLiteral("80.00"), 252, 230);
    verifyAt(words, QStringLiteral("160.00"), 367, 230);
    verifyAt(words, QStringLiteral("合计数量:2"), 0, 280);
    verifyAt(words, QStringLiteral("付款方式:现金"), 250, 400);
    verifyAt(words, QStringLiteral("谢谢惠顾"), 0, 480);
}

void PrintReceiptTest::marginAndOffsetOnPaper() {
    ringUpOneLine();
    // The margin and the offset both add in 0.1 mm: 30 + 20 moves the name from 0 to 50 and the
    // amount from 367 to 417.
    c_->window->printOptions().paperMargin = 30;
    c_->window->printOptions().printOffset = 20;
    c_->click("按钮_打印小票");
    verifyAt(pdfWords(lastJob()), QStringLiteral("打印机"), 50, 230);
    verifyAt(pdfWords(lastJob()), QStringLiteral("160.00"), 417, 230);

    c_->window->printOptions().paperMargin = 0;
    c_->window->printOptions().printOffset = 0;
    // The previous print stored the sale and emptied the rows, so a line is rung up again before
    // the second print.
    c_->addLine(QStringLiteral("打印机"), QStringLiteral("2"), QStringLiteral("80"));
    c_->click("按钮_打印小票");
    verifyAt(pdfWords(lastJob()), QStringLiteral("打印机"), 0, 230);
}

namespace {

QImage rasterise(const QString& pdf, int dpi, int page = 1) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    // With -singlefile, pdftoppm writes the one page to base plus .pgm. If nothing is written, the
    // QImage is null.
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi),
                                                   QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                   QString::number(page), QStringLiteral("-singlefile"), pdf, base});
    return QImage(base + QStringLiteral(".pgm"));
}

}  // namespace

void PrintReceiptTest::separatorLinesAreDotted() {
    ringUpOneLine();
    c_->click("按钮_打印小票");
    // At a thermal printer's 203 dpi the first separator (6 mm down) must alternate ink and paper.
    const QImage page = rasterise(lastJob(), 203);
    QVERIFY(!page.isNull());
    // round(6 × 203 / 25.4) = round(47.95) = pixel row 48.
    const int row = qRound(6.0 * 203 / 25.4);
    int darkest = row;
    int mostInk = -1;
    // The two rows on each side allow for rounding, and the row with the most dark pixels is taken
    // as the separator.
    for (int y = row - 2; y <= row + 2; ++y) {
        int ink = 0;
        for (int x = 0; x < page.width(); ++x) ink += qGray(page.pixel(x, y)) < 128;
        if (ink > mostInk) mostInk = ink, darkest = y;
    }
    int changes = 0;
    // 48 mm at 203 dpi is round(383.6) = 384 pixels.
    const int end = qRound(48.0 * 203 / 25.4);
    for (int x = 1; x < end; ++x)
        changes += (qGray(page.pixel(x, darkest)) < 128) != (qGray(page.pixel(x - 1, darkest)) < 128);
    // A solid line would give about two changes; more than 100 changes over a line that inks more
    // than 96 of the 384 pixels means it is dotted.
    QVERIFY2(mostInk > end / 4, qPrintable(QString::number(mostInk)));
    QVERIFY2(changes > 100, qPrintable(QString::number(changes)));
}

void PrintReceiptTest::textStaysClearOfTheSeparators_data() {
    QTest::addColumn<bool>("unitPrice");
    QTest::addColumn<double>("lineAt");  // mm
    QTest::addColumn<QString>("above");
    for (bool unitPrice : {true, false}) {
        const QString layout = unitPrice ? QStringLiteral("unit price: ") : QStringLiteral("no unit price: ");
        // The four separators, at 6, 15.5, 26.5 and 45 mm, are each checked with the unit-price
        // column and without it.
        QTest::addRow("%stitle", qPrintable(layout)) << unitPrice << 6.0 << QStringLiteral("title");
        QTest::addRow("%stime", qPrintable(layout)) << unitPrice << 15.5 << QStringLiteral("time");
        QTest::addRow("%ssale line", qPrintable(layout)) << unitPrice << 26.5 << QStringLiteral("sale line");
        QTest::addRow("%scashier", qPrintable(layout)) << unitPrice << 45.0 << QStringLiteral("cashier");
    }
}

void PrintReceiptTest::textStaysClearOfTheSeparators() {
    QFETCH(bool, unitPrice);
    QFETCH(double, lineAt);
    ringUpOneLine();
    c_->window->printOptions().printUnitPrice = unitPrice;
    c_->click("按钮_打印小票");
    // The paper just above a separator is blank at 203 dpi: no character sinks into the line.
    const QImage page = rasterise(lastJob(), 203);
    QVERIFY(!page.isNull());
    const int end = qRound(48.0 * 203 / 25.4);
    int ink = 0;
    // For a line at 6.0 mm the band runs from floor(45.15) to floor(46.75), so pixel rows 45 and
    // 46. The threshold of 160 is lighter than the one used for the line, so grey edges of
    // characters also count as ink.
    for (int y = qFloor((lineAt - 0.35) * 203 / 25.4); y <= qFloor((lineAt - 0.15) * 203 / 25.4); ++y)
        for (int x = 0; x < end; ++x) ink += qGray(page.pixel(x, y)) < 160;
    QCOMPARE(ink, 0);
}

void PrintReceiptTest::longNoteGoesOnOverPages() {
    ringUpOneLine();
    QStringList lines;
    // 200 numbered lines of note are enough to spill over onto at least a third page, as the check
    // below requires.
    for (int i = 1; i <= 200; ++i) lines << QStringLiteral("第%1行").arg(i);
    c_->find<QPlainTextEdit>("编辑框_备注")->setPlainText(lines.join(QLatin1Char('\n')));
    c_->click("按钮_打印小票");
    const QList<PdfWord> words = pdfWords(lastJob());
    const PdfWord first = findWord(words, QStringLiteral("第1行"));
    const PdfWord last = findWord(words, QStringLiteral("第200行"));
    QCOMPARE(first.page, 0);
    QVERIFY2(last.page >= 2, qPrintable(QString::number(last.page)));
    // Nothing is lost between pages, and each page starts its lines at the top.
    for (int i = 1; i <= 200; ++i) QVERIFY(findWord(words, QStringLiteral("第%1行").arg(i)).page >= 0);
    int firstOnPageTwo = 1;
    while (findWord(words, QStringLiteral("第%1行").arg(firstOnPageTwo)).page == 0) ++firstOnPageTwo;
    QVERIFY(findWord(words, QStringLiteral("第%1行").arg(firstOnPageTwo)).topLeft.y() < 1);
    QCOMPARE(storedSales(), QStringLiteral("1"));
}

void PrintReceiptTest::logoOnPaper_data() {
    QTest::addColumn<QByteArray>("logo");
    QTest::addColumn<bool>("drawn");
    // A null array leaves the logo column as the database came; the empty but non-null array is
    // written and counts as no picture.
    QTest::newRow("the blank database's picture") << QByteArray() << true;
    QTest::newRow("not a picture") << QByteArray("this is no picture at all") << false;
    QTest::newRow("empty") << QByteArray("") << false;
    // 2600 × 2000 pixels of patterned colour makes a PNG that is both large and hard to compress.
    QImage big(2600, 2000, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x) big.setPixel(x, y, qRgb((x * 7 + y * 13) % 251, (x ^ y) & 255, (x * y) % 253));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    big.save(&buffer, "PNG");
    QTest::newRow("a big picture") << png << true;
}

void PrintReceiptTest::logoOnPaper() {
    QFETCH(QByteArray, logo);
    QFETCH(bool, drawn);
    if (!logo.isNull()) {
        Database db(QStringLiteral("logo"));
        QVERIFY(db.open(c_->dir->databasePath()));
        QVERIFY(db.execute(QStringLiteral("UPDATE 配置文件 SET logo = ?"), {logo}));
    }
    // Logo printing is switched on, with an offset of −50.
    QVERIFY(c_->dir->exec(QStringLiteral("UPDATE 配置文件 SET 是否打印logo = '真', logo偏差 = -50")));
    ringUpOneLine();
    QVERIFY(c_->window->printOptions().printLogo);
    c_->click("按钮_打印小票");
    // The title stands below the logo's 20 mm whether or not the picture could be drawn.
    verifyAt(pdfWords(lastJob()), QStringLiteral("科瓦内便利店"), 240 - 144, 210, 12);
    const QImage page = rasterise(lastJob(), 100);
    int ink = 0;
    // The first 20 mm at 100 dpi is 79 pixel rows. Any pixel darker than 200 there counts as drawn
    // logo.
    for (int y = 0; y < qRound(20.0 * 100 / 25.4); ++y)
        for (int x = 0; x < page.width(); ++x) ink += qGray(page.pixel(x, y)) < 200;
    QCOMPARE(ink > 0, drawn);
}

void PrintReceiptTest::nextReceiptFollowsTheSettingsWindow() {
    ringUpOneLine();
    control<QAction>(c_->window.get(), QStringLiteral("软件设置"))->trigger();
    auto* settings = c_->window->findChild<SettingsWindow*>();
    QVERIFY(settings);
    // The click toggles the unit-price box, and the check at the end expects the 单价 column to be
    // gone.
    control<QCheckBox>(settings, QStringLiteral("选择框_打印单价"))->click();
    auto* margin = control<QLineEdit>(settings, QStringLiteral("编辑框_边距"));
    margin->selectAll();
    // Typed 30.7 stays within verifyAt's 0.5 mm of the 3 mm shift expected below.
    QTest::keyClicks(margin, QStringLiteral("30.7"));
    c_->platform.prompts.expect(QStringLiteral("基本信息已经保存！"));
    QTest::mouseClick(control<QPushButton>(settings, QStringLiteral("按钮_保存")), Qt::LeftButton);
    settings->close();

    c_->click("按钮_打印小票");
    const QList<PdfWord> words = pdfWords(lastJob());
    QCOMPARE(findWord(words, QStringLiteral("单价")).page, -1);
    // Without the unit price the quantity stands at 280 − 8 × length, and the margin adds 3 mm.
    verifyAt(words, QStringLiteral("数量"), 250 + 30, 180);
    verifyAt(words, QStringLiteral("2"), 272 + 30, 230);
}

QTEST_MAIN(PrintReceiptTest)
#include "tst_printreceipt.moc"
