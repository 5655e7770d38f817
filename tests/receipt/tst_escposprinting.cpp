#include <QFile>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "../devices/FakePrinter.h"
#include "../counter/CounterTestWindow.h"
#include "EscPosDecoder.h"
#include "platform/TillSettings.h"
#include "receipt/PrinterDialog.h"

namespace {

constexpr quint8 online = 0x12;
constexpr quint8 noCause = 0x12;
constexpr quint8 paperPresent = 0x12;
constexpr quint8 rollEmpty = 0x72;
const FakePrinter::Answers ready{online, noCause, paperPresent};

}  // namespace

// The counter printing on an ESC/POS receipt printer that stands on loopback, as a cashier does it.
class EscPosPrintingTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void cashSaleIsPrintedStoredAndOpensTheDrawer();
    void printerThatCannotPrintLetsTheSaleBeStored_data();
    void printerThatCannotPrintLetsTheSaleBeStored();
    void drawerKeyAndMenu();
    void printerDialogSetsUpTheReceiptPrinter();

private:
    void configure(const QString& address, const QString& extra = QString()) const {
        QFile ini(c_->dir->file(QStringLiteral("korvane.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[receipt-printer]\nkind=escpos\naddress=%1\npaper-width=58\ncut=true\ndrawer=pin2\n"
                                 "open-drawer-on-cash=true\n%2")
                      .arg(address, extra)
                      .toUtf8());
    }
    void ringUpTwoLines() const {
        c_->addLine(QStringLiteral("dyj-打印机"), QStringLiteral("1"), QStringLiteral("80"));
        c_->addLine(QStringLiteral("usb cable"), QStringLiteral("2"), QStringLiteral("6.5"));
    }
    QString stored(const char* what) const {
        return c_->dir->scalar(QStringLiteral("SELECT %1 FROM 销售记录 ORDER BY ID DESC LIMIT 1").arg(QString::fromUtf8(what)));
    }

    std::unique_ptr<CounterTestWindow> c_;
};

void EscPosPrintingTest::init() {
    c_ = std::make_unique<CounterTestWindow>();
    QVERIFY(c_->dir->isValid());
    QVERIFY(c_->open());
}

void EscPosPrintingTest::cleanup() {
    VERIFY_PROMPTS_SETTLED(c_->platform.prompts);
    c_.reset();
}

void EscPosPrintingTest::cashSaleIsPrintedStoredAndOpensTheDrawer() {
    std::unique_ptr<FakePrinter> printer = FakePrinter::onTcp(ready);
    QVERIFY(printer->isValid());
    configure(printer->address());
    ringUpTwoLines();
    const QString number = c_->text("编辑框_单号");
    QTest::keyClick(c_->window.get(), Qt::Key_F5);
    QCOMPARE(c_->rows(), 0);
    QCOMPARE(stored("销售票号"), number);
    QCOMPARE(stored("金额"), QStringLiteral("93.00"));
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT count(*) FROM 销售详情 WHERE 关联 = (SELECT max(ID) FROM 销售记录)")),
             QStringLiteral("2"));
    // The receipt, then the drawer's pulse on a connection of its own.
    // The printer stand-in records on a thread of its own: the pulse may land a moment later.
    QTRY_VERIFY_WITH_TIMEOUT(printer->received().lastIndexOf(QByteArray("\x1bp", 2)) > 0, 15000);
    const QByteArray bytes = printer->received();
    const qsizetype pulse = bytes.lastIndexOf(QByteArray("\x1bp", 2));
    const EscPosDocument receipt = decodeEscPos(bytes.left(pulse).mid(bytes.indexOf("\x1b@")));
    QVERIFY2(receipt.problems.isEmpty(), qPrintable(receipt.problems.join(QLatin1Char('\n'))));
    QVERIFY(receipt.lineWith(QStringLiteral("科瓦内便利店")) >= 0);
    QVERIFY(receipt.lineWith(number) >= 0);
    QVERIFY(receipt.lineWith(QStringLiteral("打印机")) >= 0);
    QVERIFY(receipt.lineWith(QStringLiteral("usb cable")) >= 0);
    QVERIFY(receipt.lineWith(QStringLiteral("93.00")) >= 0);
    QVERIFY(receipt.endsWithCut);
    QCOMPARE(decodeEscPos(bytes.mid(pulse)).count(EscPosCommand::Kind::DrawerPulse), 1);
}

void EscPosPrintingTest::printerThatCannotPrintLetsTheSaleBeStored_data() {
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("problem");  // how the first message begins
    QTest::addColumn<bool>("drawerFails");
    QTest::newRow("paper out") << "paper out" << "小票打印机缺纸，请装纸后重试。" << false;
    QTest::newRow("nobody listening") << "closed port" << "无法连接小票打印机“tcp://127.0.0.1:1”" << true;
    QTest::newRow("never reads") << "never reads" << "小票打印机“tcp://127.0.0.1:" << false;
}

void EscPosPrintingTest::printerThatCannotPrintLetsTheSaleBeStored() {
    QFETCH(QString, printer);
    QFETCH(QString, problem);
    QFETCH(bool, drawerFails);
    std::unique_ptr<FakePrinter> fake;
    QString address = QStringLiteral("tcp://127.0.0.1:1");
    if (printer == QLatin1String("paper out")) fake = FakePrinter::onTcp({online, noCause, rollEmpty});
    // A printer that takes the connection but reads nothing fills the socket: the receipt must
    // be larger than what the system buffers, so it carries a long note.
    if (printer == QLatin1String("never reads")) fake = FakePrinter::onTcp(FakePrinter::Answers{}, FakePrinter::Reading::NeverReads);
    if (fake) address = fake->address();
    configure(address);
    if (printer == QLatin1String("never reads")) {
        QString note;
        for (int i = 0; i < 4000; ++i) note += QStringLiteral("很长的备注第%1行\n").arg(i);
        c_->find<QPlainTextEdit>("编辑框_备注")->setPlainText(note);
    }
    ringUpTwoLines();
    const QString receipts = c_->dir->scalar(QStringLiteral("SELECT count(*) FROM 销售记录"));
    c_->platform.prompts.expectStartingWith(problem);
    c_->platform.prompts.expect(QStringLiteral("打印失败！是否仍然保存本单？"), MessageAnswer::Yes);
    // The sale is stored; a drawer that cannot be reached says so after.
    if (drawerFails) c_->platform.prompts.expectStartingWith(QStringLiteral("本单已保存。无法打开钱箱："));
    // The window keeps painting while the printer makes it wait.
    int ticks = 0;
    QTimer clock;
    connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
    clock.start(100);
    QTest::keyClick(c_->window.get(), Qt::Key_F5);
    if (printer == QLatin1String("never reads")) QVERIFY(ticks > 5);
    // Stored all the same, and the window answers again.
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT count(*) FROM 销售记录")).toInt(), receipts.toInt() + 1);
    QCOMPARE(c_->rows(), 0);
}

void EscPosPrintingTest::drawerKeyAndMenu() {
    // With no receipt printer set up the key says where to set one.
    c_->platform.prompts.expectStartingWith(QStringLiteral("本收银台没有设置钱箱"));
    QTest::keyClick(c_->window.get(), Qt::Key_F8);
    std::unique_ptr<FakePrinter> printer = FakePrinter::onTcp(ready);
    configure(printer->address());
    QTest::keyClick(c_->window.get(), Qt::Key_F8);
    c_->window->findChild<QAction*>(QStringLiteral("打开钱箱"))->trigger();
    const EscPosDocument pulses = decodeEscPos(printer->received(10));
    QCOMPARE(pulses.count(EscPosCommand::Kind::DrawerPulse), 2);
}

void EscPosPrintingTest::printerDialogSetsUpTheReceiptPrinter() {
    std::unique_ptr<FakePrinter> printer = FakePrinter::onTcp(ready);
    PrinterDialog dialog(c_->platform.printers, c_->platform.prompts, nullptr, c_->dir->path());
    dialog.show();
    // A till without settings prints through the print system.
    QVERIFY(control<QRadioButton>(&dialog, QStringLiteral("单选框_系统打印机"))->isChecked());
    QVERIFY(!control<QGroupBox>(&dialog, QStringLiteral("分组框_小票打印机"))->isEnabled());
    control<QRadioButton>(&dialog, QStringLiteral("单选框_小票打印机"))->click();
    auto* address = control<QLineEdit>(&dialog, QStringLiteral("编辑框_连接地址"));
    // A wrong address is said and nothing is written.
    address->setText(QStringLiteral("ftp://printer"));
    c_->platform.prompts.expectStartingWith(QStringLiteral("小票打印机地址“ftp://printer”无效"));
    QTest::mouseClick(control<QPushButton>(&dialog, QStringLiteral("按钮_保存")), Qt::LeftButton);
    QVERIFY(!QFile::exists(c_->dir->file(QStringLiteral("korvane.ini"))));
    address->setText(printer->address());
    control<QComboBox>(&dialog, QStringLiteral("组合框_纸宽"))->setCurrentIndex(1);
    control<QComboBox>(&dialog, QStringLiteral("组合框_钱箱"))->setCurrentIndex(1);
    c_->platform.prompts.expect(QStringLiteral("测试页已发送到小票打印机。"));
    QTest::mouseClick(control<QPushButton>(&dialog, QStringLiteral("按钮_打印测试页")), Qt::LeftButton);
    // Read once the whole page is in: it ends with the cut.
    QTRY_VERIFY_WITH_TIMEOUT(printer->received().contains(QByteArray("\x1dV", 2)), 15000);
    const EscPosDocument page = decodeEscPos(printer->received().mid(printer->received().indexOf("\x1b@")));
    QVERIFY(page.lineWith(QStringLiteral("打印测试页")) >= 0);
    QVERIFY(page.endsWithCut);
    QTest::mouseClick(control<QPushButton>(&dialog, QStringLiteral("按钮_保存")), Qt::LeftButton);
    const ReceiptPrinterSettings saved = TillSettings(c_->dir->path()).receiptPrinter();
    QCOMPARE(saved.kind, ReceiptPrinterSettings::Kind::EscPos);
    QCOMPARE(saved.address, printer->address());
    QCOMPARE(saved.paperWidth, 80);
    QCOMPARE(saved.drawer, ReceiptPrinterSettings::Drawer::Pin5);
    // Readable by the till's own account only.
    const QFile::Permissions mode = QFile(c_->dir->file(QStringLiteral("korvane.ini"))).permissions();
    QVERIFY(!(mode & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)));
    // Opened again, the dialog shows what is set.
    PrinterDialog again(c_->platform.printers, c_->platform.prompts, nullptr, c_->dir->path());
    QVERIFY(control<QRadioButton>(&again, QStringLiteral("单选框_小票打印机"))->isChecked());
    QCOMPARE(control<QLineEdit>(&again, QStringLiteral("编辑框_连接地址"))->text(), printer->address());
}

QTEST_MAIN(EscPosPrintingTest)
#include "tst_escposprinting.moc"
