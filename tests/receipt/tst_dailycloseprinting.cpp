/*
 * Checks the daily close slip from the dialog through each printing path: ESC/POS bytes sent to a
 * fake receipt printer on a loopback TCP address, a page job handed to FakePlatform's fake print
 * system, and optionally a real CUPS queue. Each test starts from a fresh data folder and database
 * holding the fixture day, with the clock at 21:00 that day, and rewrites korvane.ini to choose
 * the path. openCounted enters a float and a counted cash figure so every slip has the same
 * figures. Expected prompts are queued on platform_.prompts before the click that raises them, and
 * cleanup checks them before the next test.
 */
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "../devices/FakePrinter.h"
#include "EscPosDecoder.h"
#include "FakePlatform.h"
#include "FixtureDay.h"
#include "Gui.h"
#include "PdfText.h"
#include "TestDataDir.h"
#include "platform/SystemPrinting.h"
#include "records/DailyCloseDialog.h"
#include "store/Database.h"

namespace {

constexpr quint8 ready = 0x12;
// Tail of every complete slip; tests poll until the received bytes end with it, so a slip still
// arriving is never decoded.
const QByteArray cut("\x1dV\x01", 3);

}  // namespace

// The daily close printed where this till (一号机) prints its receipts: ESC/POS bytes to a receipt
// printer listening on loopback, or a page through the print system.
class DailyClosePrintingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void slipOnTheReceiptPrinter_data();
    void slipOnTheReceiptPrinter();
    void receiptPrinterOutOfReachSaysWhy();
    void slipOnAPage();
    void longSlipGoesOnOverPages();
    void pagePrinterChoices_data();
    void pagePrinterChoices();
    void slipThroughCups();

private:
    // Overwrites the whole ini each call, so a later call drops any printer section an earlier one
    // wrote; with no section the dialog falls back to page printing.
    void configure(const QString& printer = QString()) const {
        QFile ini(dir_->file(QStringLiteral("korvane.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write((QStringLiteral("[till]\nname=一号机\n") + printer).toUtf8());
    }
    // The dialog is given the data folder's path, which is how it reads the korvane.ini written by
    // configure.
    std::unique_ptr<DailyCloseDialog> open() {
        auto dialog = std::make_unique<DailyCloseDialog>(
            platform_, *db_, CurrentUser{QStringLiteral("admin"), QStringLiteral("管理员")}, dir_->path());
        dialog->show();
        return dialog;
    }
    // Selects all, erases and types key by key, so the dialog reacts as it would to a person
    // editing the box rather than to a text set directly.
    static void retype(QWidget* dialog, const char* name, const QString& text) {
        auto* box = control<QLineEdit>(dialog, QString::fromUtf8(name));
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        typeText(box, text);
    }
    static void click(QWidget* dialog, const char* name) {
        QTest::mouseClick(control<QPushButton>(dialog, QString::fromUtf8(name)), Qt::LeftButton);
    }
    // The drawer of this till counted 0.45 short, as in the dialog's own tests.
    std::unique_ptr<DailyCloseDialog> openCounted() {
        auto dialog = open();
        // Float 200 plus the fixture day's net cash 18.45 makes 218.45 expected, so a count of 218
        // gives the -0.45 difference the tests check.
        retype(dialog.get(), "编辑框_备用金", QStringLiteral("200"));
        retype(dialog.get(), "编辑框_实点现金", QStringLiteral("218"));
        return dialog;
    }

    FakePlatform platform_;
    std::unique_ptr<TestDataDir> dir_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<QTemporaryDir> out_;
    QTemporaryDir home_;
    SystemPrinting system_;
};

void DailyClosePrintingTest::initTestCase() {
    // A default printer set for CUPS stays in a folder of this test's own.
    qputenv("HOME", QFile::encodeName(home_.path()));
    // Both point at the test's own temporary folder, so setDefaultPrinter in slipThroughCups
    // leaves the real user's settings alone.
    qputenv("CUPS_SERVERROOT", QFile::encodeName(home_.path()));
}

void DailyClosePrintingTest::init() {
    dir_ = std::make_unique<TestDataDir>();
    QVERIFY(dir_->isValid());
    db_ = std::make_unique<Database>();
    // The problem text is shown if opening fails, since every later step needs the database.
    QVERIFY2(db_->open(dir_->databasePath()), qPrintable(db_->problem()));
    QString problem;
    QVERIFY2(fixture::storeDay(*db_, &problem) > 0, qPrintable(problem));
    // Nine in the evening of the fixture day; this is the close time the closed slip must show as
    // 21:00:00.
    platform_.time.set(QDateTime(fixture::day, QTime(21, 0)));
    out_ = std::make_unique<QTemporaryDir>();
    FakePrinting& printers = platform_.printers;
    // A fresh FakePrinting drops jobs, refusals and dialog answers left by the previous test
    // before the defaults are set again.
    printers = FakePrinting();
    printers.printers = QStringList{QStringLiteral("前台小票机")};
    printers.defaultName = QStringLiteral("前台小票机");
    printers.outputDirectory = out_->path();
    // Page jobs go to the fake printers; only slipThroughCups points this at the real system
    // printing.
    platform_.systemPrinting = nullptr;
    configure();
}

void DailyClosePrintingTest::cleanup() {
    // Checks the queued prompts before the queue is reset for the next test.
    VERIFY_PROMPTS_SETTLED(platform_.prompts);
    platform_.prompts.reset();
    // The database goes before the folder that holds its file.
    db_.reset();
    dir_.reset();
}

void DailyClosePrintingTest::slipOnTheReceiptPrinter_data() {
    QTest::addColumn<int>("paperWidth");
    QTest::addColumn<int>("columns");
    // 32 and 48 columns for the two paper widths, the widths every line must fit and the figure
    // lines must fill exactly.
    QTest::newRow("58 mm") << 58 << 32;
    QTest::newRow("80 mm") << 80 << 48;
}

void DailyClosePrintingTest::slipOnTheReceiptPrinter() {
    QFETCH(int, paperWidth);
    QFETCH(int, columns);
    std::unique_ptr<FakePrinter> printer = FakePrinter::onTcp({ready, ready, ready});
    QVERIFY(printer->isValid());
    configure(QStringLiteral("[receipt-printer]\nkind=escpos\naddress=%1\npaper-width=%2\ncut=true\n")
                  .arg(printer->address())
                  .arg(paperWidth));
    auto dialog = openCounted();
    click(dialog.get(), "按钮_打印");
    // Up to 15 seconds, since the slip arrives over a socket after the click returns.
    QTRY_VERIFY_WITH_TIMEOUT(printer->received().endsWith(cut), 15000);

    // Each figure's label at the left, its value against the right edge.
    const auto verifyLines = [columns](const EscPosDocument& slip,
                                       const QList<QPair<QString, QString>>& expected) {
        QVERIFY2(slip.problems.isEmpty(), qPrintable(slip.problems.join(QLatin1Char('\n'))));
        QVERIFY(slip.endsWithCut);
        // No line may pass the paper's column count.
        for (const QString& line : slip.lines) QVERIFY2(escPosColumns(line) <= columns, qPrintable(line));
        for (const auto& [label, value] : expected) {
            const int at = slip.lineWith(label);
            QVERIFY2(at >= 0, qPrintable(label));
            const QString line = slip.lines[at];
            // The figure line must fill the paper exactly, so the value stands against the right
            // edge.
            QVERIFY2(line.startsWith(label) && line.endsWith(value) && escPosColumns(line) == columns,
                     qPrintable(line));
        }
    };
    const EscPosDocument slip = decodeEscPos(printer->received());
    for (const QString& title : {QStringLiteral("科瓦内便利店"), QStringLiteral("日结单")}) {
        const int at = slip.lineWith(title);
        QVERIFY2(at >= 0, qPrintable(title));
        QVERIFY(slip.lineDetails[at].large);
    }
    // Worked figures: 35.50 less a 3.55 discount is 31.95 taken; less 13.50 refunded is 18.45 net,
    // all of it cash.
    verifyLines(slip, {{"日期：", "2026-12-12"},
                       {"收银台：", "一号机"},
                       {"收银员：", "全部"},
                       {"销售笔数：", "1"},
                       {"退货笔数：", "1"},
                       {"折前金额：", "35.50"},
                       {"折扣：", "3.55"},
                       {"实收：", "31.95"},
                       {"退款：", "13.50"},
                       {"净收入：", "18.45"},
                       {"现金", "18.45"},
                       {"甲 销售1 退货1", "18.45"},
                       {"备用金：", "200.00"},
                       {"应有现金：", "218.45"},
                       {"实点现金：", "218.00"},
                       {"差额：", "-0.45"},
                       {"状态：", "未结账"}});
    // An open day names no one who closed it.
    QCOMPARE(slip.lineWith(QStringLiteral("结账人")), -1);

    // Closed, and printed as the close offers: who closed it, and when.
    const qsizetype before = printer->received().size();
    // Prompts are answered in the order queued: confirming the close, then agreeing to print.
    platform_.prompts.expectStartingWith(QStringLiteral("确定结账吗？"), MessageAnswer::Yes);
    platform_.prompts.expect(QStringLiteral("结账成功！是否打印日结单？"), MessageAnswer::Yes);
    click(dialog.get(), "按钮_结账");
    QTRY_VERIFY_WITH_TIMEOUT(printer->received().size() > before && printer->received().endsWith(cut), 15000);
    const EscPosDocument closed = decodeEscPos(printer->received().mid(before));
    verifyLines(closed, {{"差额：", "-0.45"}, {"结账人：", "admin"}, {"结账时间：", "2026-12-12 21:00:00"}});
    QCOMPARE(closed.lineWith(QStringLiteral("未结账")), -1);
}

void DailyClosePrintingTest::receiptPrinterOutOfReachSaysWhy() {
    // Nothing answers at this address, so the connection fails and the prompt must name the
    // address.
    configure(QStringLiteral("[receipt-printer]\nkind=escpos\naddress=tcp://127.0.0.1:1\n"));
    auto dialog = openCounted();
    platform_.prompts.expectStartingWith(
        QStringLiteral("日结单打印失败！无法连接小票打印机“tcp://127.0.0.1:1”"));
    click(dialog.get(), "按钮_打印");
    // A failed receipt printer must not fall back to a page job.
    QVERIFY(platform_.printers.jobs.isEmpty());
}

void DailyClosePrintingTest::slipOnAPage() {
    auto dialog = openCounted();
    click(dialog.get(), "按钮_打印");
    const FakePrinting& printers = platform_.printers;
    QCOMPARE(printers.jobs.size(), 1);
    // With no receipt printer configured the job goes to the default printer, titled with the
    // slip's date.
    QCOMPARE(printers.jobPrinters.first(), QStringLiteral("前台小票机"));
    QCOMPARE(printers.jobTitles.first(), QStringLiteral("日结单 2026-12-12"));
    const QList<PdfWord> words = pdfWords(printers.jobs.first());
    QVERIFY(!words.isEmpty());
    for (const PdfWord& word : words)
        QVERIFY2(word.page == 0 && word.bottomRight.x() <= 57, qPrintable(word.text));
    QVERIFY(findWord(words, QStringLiteral("日结单")).page == 0);
    QVERIFY(findWord(words, QStringLiteral("科瓦内便利店")).page == 0);
    // Labels at the left margin, their values against the right one on the same line.
    const QList<QPair<QString, QString>> figures{{"净收入：", "18.45"},
                                                 {"应有现金：", "218.45"},
                                                 {"实点现金：", "218.00"},
                                                 {"差额：", "-0.45"},
                                                 {"状态：", "未结账"}};
    for (const auto& [label, value] : figures) {
        const PdfWord left = findWord(words, label);
        const PdfWord right = findWord(words, value);
        QVERIFY2(left.page == 0 && right.page == 0, qPrintable(label + QLatin1Char(' ') + value));
        // Labels start within 1 of 2 from the left and values end within 1 of 56, i.e. 2 in from
        // each side of a 58-wide page.
        QVERIFY2(qAbs(left.topLeft.x() - 2) < 1, qPrintable(label));
        QVERIFY2(qAbs(right.bottomRight.x() - 56) < 1, qPrintable(value));
        // Label and value share a baseline, within 1.
        QVERIFY2(qAbs(left.bottomRight.y() - right.bottomRight.y()) < 1, qPrintable(label));
    }
}

void DailyClosePrintingTest::longSlipGoesOnOverPages() {
    // Forty cashiers on a short page.
    for (int i = 0; i < 40; ++i) {
        // Receipt numbers end in a two-digit counter, 00 to 39, so each sale is distinct.
        const QByteArray number = QStringLiteral("26121200001%1").arg(i, 2, 10, QLatin1Char('0')).toUtf8();
        const QByteArray cashier = QStringLiteral("收银员%1").arg(i).toUtf8();
        // Each sale has its own cashier, so the slip gets forty extra cashier lines.
        QVERIFY(SalesBook(*db_).storeSale(
            fixture::sale(number.constData(), QTime(10, i), cashier.constData(), "一号机", "1", "1.00",
                          {fixture::line("纸", "1", "1.00", "1.00", "1.00")}, {{"现金", "1.00"}})));
    }
    // A 100-tall page forces the slip onto several pages.
    platform_.printers.paperMillimetres = QSizeF(58, 100);
    auto dialog = openCounted();
    click(dialog.get(), "按钮_打印");
    QCOMPARE(platform_.printers.jobs.size(), 1);
    const QList<PdfWord> words = pdfWords(platform_.printers.jobs.first());
    QCOMPARE(findWord(words, QStringLiteral("日结单")).page, 0);
    const PdfWord last = findWord(words, QStringLiteral("未结账"));
    // The status line comes last, on at least the third page.
    QVERIFY(last.page >= 2);
    // No word runs past the bottom of its page.
    for (const PdfWord& word : words) QVERIFY2(word.bottomRight.y() <= 100, qPrintable(word.text));
    // Nothing lost between the pages.
    for (int i = 0; i < 40; ++i)
        QVERIFY2(findWord(words, QStringLiteral("收银员%1").arg(i)).page >= 0,
                 qPrintable(QString::number(i)));
}

void DailyClosePrintingTest::pagePrinterChoices_data() {
    QTest::addColumn<QStringList>("printers");
    QTest::addColumn<QString>("defaultName");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("chosenInDialog");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<int>("jobs");
    // Empty list: the dialog reports that no printer is installed and no job is made.
    QTest::newRow("no printer at all") << QStringList{} << "" << false << ""
                                       << "打印失败！没有可用的打印机，请先安装打印机。" << 0;
    QTest::newRow("printer refuses the job") << QStringList{"前台小票机"} << "前台小票机" << true << ""
                                             << "打印失败！打印机“前台小票机”没有接受日结单。" << 0;
    // With no default, the printer picked in the dialog takes the job; an empty answer in the next
    // row stands for cancelling, which prints nothing and prompts nothing.
    QTest::newRow("no default: chosen in the dialog")
        << QStringList{"前台小票机"} << "" << false << "前台小票机"
        << "" << 1;
    QTest::newRow("no default: dialog cancelled") << QStringList{"前台小票机"} << "" << false << ""
                                                  << "" << 0;
}

void DailyClosePrintingTest::pagePrinterChoices() {
    QFETCH(QStringList, printers);
    QFETCH(QString, defaultName);
    QFETCH(bool, refused);
    QFETCH(QString, chosenInDialog);
    QFETCH(QString, problem);
    QFETCH(int, jobs);
    FakePrinting& printing = platform_.printers;
    printing.printers = printers;
    printing.defaultName = defaultName;
    printing.refuseJobs = refused;
    printing.dialogAnswer = chosenInDialog;
    auto dialog = openCounted();
    // Only rows with a problem expect a prompt; the others must raise none.
    if (!problem.isEmpty()) platform_.prompts.expect(problem);
    click(dialog.get(), "按钮_打印");
    QCOMPARE(printing.jobs.size(), jobs);
}

void DailyClosePrintingTest::slipThroughCups() {
    const QStringList queues =
        qEnvironmentVariable("KORVANE_CUPS_QUEUES").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString output = qEnvironmentVariable("KORVANE_CUPS_OUTPUT");
    // Skipped where the queues are absent, but a failure when the test services say they should be
    // there.
    if (queues.isEmpty()) {
        if (qEnvironmentVariableIsSet("KORVANE_CUPS_EXPECTED")) QFAIL("the test print queues are missing");
        QSKIP("no test print queues: run through scripts/with-test-services");
    }
    platform_.systemPrinting = &system_;
    QVERIFY(system_.setDefaultPrinter(queues.first()));
    QDir folder(output + QStringLiteral("/first"));
    // PDFs already in the queue's output folder are noted, so the one this print adds can be told
    // apart.
    const QStringList before = folder.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    auto dialog = openCounted();
    click(dialog.get(), "按钮_打印");
    QStringList written;
    QTRY_VERIFY_WITH_TIMEOUT(
        (written = folder.entryList({QStringLiteral("*.pdf")}, QDir::Files)).size() > before.size(), 60000);
    for (const QString& name : before) written.removeAll(name);
    const QString pdf = folder.filePath(written.first());
    // The queue's PDF keeps where each word is but not what it says: the slip's 21 lines of text,
    // in a receipt-wide column at the left of the queue's sheet.
    QList<PdfWord> words;
    // The file may appear before it can be read, so the words are polled too.
    QTRY_VERIFY_WITH_TIMEOUT(!(words = pdfWords(pdf)).isEmpty(), 30000);
    QList<double> rows;
    for (const PdfWord& word : std::as_const(words)) {
        // Every word stays left of 80.
        QVERIFY2(word.bottomRight.x() < 80, qPrintable(QString::number(word.bottomRight.x())));
        const bool known = std::any_of(rows.cbegin(), rows.cend(),
                                       [&word](double top) { return qAbs(top - word.topLeft.y()) < 1; });
        if (!known) rows.append(word.topLeft.y());
    }
    QCOMPARE(rows.size(), 21);
}

QTEST_MAIN(DailyClosePrintingTest)
#include "tst_dailycloseprinting.moc"
