#include <QAction>
#include <QDialog>
#include <QTest>

#include "CounterTestWindow.h"
#include "counter/BarcodeScan.h"
#include "store/Catalogue.h"

// A scanner types the code and Enter in a burst into the name box; the counter adds one line.
class BarcodeScanTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void checkDigits_data();
    void checkDigits();
    void scansAddOneLine_data();
    void scansAddOneLine();
    void slowTypingIsNoScan();
    void scanAfterTypedTextStartsAfresh();
    void scanIntoAnOpenDialogAddsNoLine();

private:
    // Each key `msPerKey` after the last, as a scanner sends them.
    void scan(const QString& code, int msPerKey = 1) const {
        QLineEdit* name = c_->find<QLineEdit>("编辑框_名称");
        name->setFocus();
        for (const QChar digit : code) QTest::keyClick(name, digit.toLatin1(), Qt::NoModifier, msPerKey);
        QTest::keyClick(name, Qt::Key_Return, Qt::NoModifier, msPerKey);
    }

    std::unique_ptr<CounterTestWindow> c_;
};

void BarcodeScanTest::init() {
    c_ = std::make_unique<CounterTestWindow>();
    QVERIFY(c_->dir->isValid());
    Database db(QStringLiteral("stocking"));
    QVERIFY(db.open(c_->dir->databasePath()));
    Catalogue catalogue(db);
    QVERIFY(catalogue.add(QStringLiteral("可口可乐 330ml"), QStringLiteral("3"), QStringLiteral("6901234567892")));
    // A name that begins with another product's code must not win over the barcode.
    QVERIFY(catalogue.add(QStringLiteral("6901234567892 旧标签"), QStringLiteral("9")));
    QVERIFY(catalogue.add(QStringLiteral("4711-散装茶叶"), QStringLiteral("25")));
    QVERIFY(catalogue.add(QStringLiteral("矿泉水"), QStringLiteral("2"), QStringLiteral("96385074")));
    db.close();
    QVERIFY(c_->open());
}

void BarcodeScanTest::cleanup() {
    VERIFY_PROMPTS_SETTLED(c_->platform.prompts);
    c_.reset();
}

void BarcodeScanTest::checkDigits_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("valid");
    QTest::newRow("EAN-13") << "6901234567892" << true;
    QTest::newRow("EAN-13 wrong") << "6901234567893" << false;
    QTest::newRow("EAN-8") << "96385074" << true;
    QTest::newRow("EAN-8 wrong") << "96385075" << false;
    QTest::newRow("UPC-A") << "036000291452" << true;
    QTest::newRow("UPC-A wrong") << "036000291453" << false;
    QTest::newRow("check digit 0") << "4006381333931" << true;
    QTest::newRow("shop's own short code") << "4711" << true;
    QTest::newRow("14 digits") << "12345678901234" << true;
}

void BarcodeScanTest::checkDigits() {
    QFETCH(QString, code);
    QTEST(BarcodeScan::checkDigitValid(code), "valid");
}

void BarcodeScanTest::scansAddOneLine_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");  // empty: a line is added
    QTest::addColumn<QStringList>("line");
    QTest::newRow("barcode") << "6901234567892" << QString() << QStringList{"可口可乐 330ml", "1", "3.00"};
    QTest::newRow("EAN-8") << "96385074" << QString() << QStringList{"矿泉水", "1", "2.00"};
    // The line shows the name after the shop's short code, as for typed products.
    QTest::newRow("name begins with the code") << "4711" << QString() << QStringList{"散装茶叶", "1", "25.00"};
    QTest::newRow("wrong check digit") << "6901234567893" << "条码校验错误：6901234567893" << QStringList{};
    QTest::newRow("unknown code") << "4006381333931" << "没有找到条码为 4006381333931 的商品" << QStringList{};
}

void BarcodeScanTest::scansAddOneLine() {
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(QStringList, line);
    const QString products = c_->dir->scalar(QStringLiteral("SELECT count(*) FROM 商品名称"));
    if (!message.isEmpty()) c_->platform.prompts.expect(message);
    scan(code);
    QCOMPARE(c_->rows(), line.isEmpty() ? 0 : 1);
    if (!line.isEmpty()) QCOMPARE(c_->row(0).mid(1, 3), line);
    // Ready for the next scan, and the catalogue is as it was.
    QCOMPARE(c_->text("编辑框_名称"), QString());
    QVERIFY(c_->find<QLineEdit>("编辑框_名称")->hasFocus());
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT count(*) FROM 商品名称")), products);
    // The next scan adds the next line.
    if (!line.isEmpty()) {
        scan(code);
        QCOMPARE(c_->rows(), 2);
    }
}

void BarcodeScanTest::slowTypingIsNoScan() {
    // A cashier typing a code by hand gets the ordinary Enter: the type-ahead's product.
    scan(QStringLiteral("4711"), 120);
    QCOMPARE(c_->rows(), 1);
    QCOMPARE(c_->row(0).at(1), QStringLiteral("散装茶叶"));
}

void BarcodeScanTest::scanAfterTypedTextStartsAfresh() {
    // Half a name typed, then the scanner fires: only the scanned product is added.
    QLineEdit* name = c_->find<QLineEdit>("编辑框_名称");
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("kk"), Qt::NoModifier, 100);
    scan(QStringLiteral("6901234567892"));
    QCOMPARE(c_->rows(), 1);
    QCOMPARE(c_->row(0).at(1), QStringLiteral("可口可乐 330ml"));
}

void BarcodeScanTest::scanIntoAnOpenDialogAddsNoLine() {
    // The settings window is open over the counter and has the keyboard: the burst is its input.
    c_->window->findChild<QAction*>(QStringLiteral("软件设置"))->trigger();
    QDialog* settings = c_->window->findChild<QDialog*>(QStringLiteral("SettingsWindow"));
    QVERIFY(settings);
    QVERIFY(QTest::qWaitForWindowExposed(settings));
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus && focus->window() == settings);
    for (const QChar digit : QStringLiteral("6901234567892")) QTest::keyClick(focus, digit.toLatin1(), Qt::NoModifier, 1);
    QTest::keyClick(focus, Qt::Key_Return, Qt::NoModifier, 1);
    c_->platform.prompts.reset();
    QCOMPARE(c_->rows(), 0);
    QCOMPARE(c_->text("编辑框_名称"), QString());
}

QTEST_MAIN(BarcodeScanTest)
#include "tst_barcodescan.moc"
