/*
 * Checks SalesBook and the reports built on its rows, on every engine. A sale with its lines and
 * payments must be stored in one step or not at all, read back character for character, and be
 * deleted with everything attached to it. Its stored totals must stay in step when a line is
 * added, changed or removed. ReceiptNumbers::lastReceiptNumber must follow insertion order, and
 * SalesReports::bestSellers must add up quantities and takings per product over an inclusive range
 * of days. Counts and values are read with dir_->scalar straight from the tables, so the checks do
 * not depend on the classes under test.
 */
#include <QTest>

#include "TestStore.h"
#include "store/Database.h"
#include "store/ReceiptNumbers.h"
#include "store/SalesBook.h"
#include "store/SalesReports.h"

namespace {

// Two 打印机 at 15.00 (total 30.00, discounted to 27.00) and one 电源线 at 5.50; the receipt totals 3
// and 35.50 are 2 + 1 and 30.00 + 5.50. The cashier, note and line notes hold an apostrophe, a
// percent sign, an underscore, a backslash and edge blanks, so any quoting or trimming would
// change what is read back.
SalesBook::Sale saleWithTwoLines() {
    SalesBook::Sale sale{QStringLiteral("2612110000007"), QDateTime(QDate(2026, 12, 11), QTime(9, 30, 5)),
                         QStringLiteral("3"), QStringLiteral("35.50"), QStringLiteral("O'Brien"),
                         QStringLiteral("it's 50%_\\ "), {}, {}, {}, QStringLiteral("一号机"), 0};
    sale.lines.append({QStringLiteral("打印机"), QStringLiteral("2"), QStringLiteral("15.00"), QStringLiteral("30.00"),
                       QStringLiteral("27.00"), QStringLiteral(" it's")});
    sale.lines.append({QStringLiteral("电源线"), QStringLiteral("1"), QStringLiteral("5.50"), QStringLiteral("5.50"),
                       QStringLiteral("5.50"), QStringLiteral(" it's")});
    return sale;
}

}  // namespace

class SalesBookTest : public QObject {
    Q_OBJECT
private slots:
    // Runs each test once per engine.
    void initTestCase_data() { TestStore::addEngines(); }
    void init();
    void cleanup();

    void saleIsStoredWholeOrNotAtAll_data();
    void saleIsStoredWholeOrNotAtAll();
    void storedSaleReadsBackAsGiven();
    void deletedSaleTakesItsLines();
    void lineCorrectionsKeepTheTotals_data();
    void lineCorrectionsKeepTheTotals();
    void lastReceiptNumberIsTheNewestReceipts_data();
    void lastReceiptNumberIsTheNewestReceipts();
    void paymentsGoWithTheSale();
    void bestSellersOverAPeriod();

private:
    // Returns the count as text, as scalar does; callers convert it with toInt where they add to
    // it.
    QString count(const char* table) const {
        return dir_->scalar(QStringLiteral("SELECT count(*) FROM ") + QString::fromUtf8(table));
    }

    std::unique_ptr<TestStore> dir_;
    std::unique_ptr<Database> db_;
};

void SalesBookTest::init() {
    KORVANE_INIT_TEST_STORE(dir_);
    db_ = std::make_unique<Database>();
    QVERIFY2(db_->open(dir_->target()), qPrintable(db_->problem()));
}

void SalesBookTest::cleanup() {
    db_.reset();
    dir_.reset();
}

void SalesBookTest::saleIsStoredWholeOrNotAtAll_data() {
    QTest::addColumn<int>("refusedLine");  // -1: the receipt itself is refused; lines.size(): none
    QTest::addColumn<bool>("stored");
    // A refusedLine equal to lines.size() (2) clears nothing, so this row is the control case.
    QTest::newRow("every line storable") << 2 << true;
    QTest::newRow("second line refused") << 1 << false;
    QTest::newRow("first line refused") << 0 << false;
    QTest::newRow("receipt refused") << -1 << false;
}

void SalesBookTest::saleIsStoredWholeOrNotAtAll() {
    QFETCH(int, refusedLine);
    QFETCH(bool, stored);
    SalesBook::Sale sale = saleWithTwoLines();
    // The tables refuse an empty text.
    if (refusedLine < 0)
        sale.receiptNumber.clear();
    else if (refusedLine < sale.lines.size())
        sale.lines[refusedLine].name.clear();
    const QString receipts = count("销售记录");
    const QString lines = count("销售详情");
    // A refused receipt or line must leave both tables' counts as they were, so the receipt and
    // its lines go in together.
    QCOMPARE(SalesBook(*db_).storeSale(sale), stored);
    QCOMPARE(count("销售记录").toInt(), receipts.toInt() + (stored ? 1 : 0));
    QCOMPARE(count("销售详情").toInt(), lines.toInt() + (stored ? 2 : 0));
    // After a refusal the next sale is stored as usual.
    if (!stored) QVERIFY(SalesBook(*db_).storeSale(saleWithTwoLines()));
}

void SalesBookTest::storedSaleReadsBackAsGiven() {
    SalesBook book(*db_);
    QVERIFY(book.storeSale(saleWithTwoLines()));
    // max(ID) is the receipt just stored.
    const qint64 receipt = dir_->scalar(QStringLiteral("SELECT max(ID) FROM 销售记录")).toLongLong();
    QVERIFY(receipt > 0);
    // The sale time comes back as "yyyy-MM-dd HH:mm:ss" text, and the note keeps its apostrophe,
    // wildcards, backslash and trailing blank.
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT 销售票号 || '|' || 销售时间 || '|' || 收银员 || '|' || 备注 "
                                         "FROM 销售记录 WHERE ID = %1").arg(receipt)),
             QStringLiteral("2612110000007|2026-12-11 09:30:05|O'Brien|it's 50%_\\ "));
    const std::optional<SalesBook::Totals> totals = book.receiptTotals(receipt);
    QVERIFY(totals);
    QCOMPARE(totals->quantity, QStringLiteral("3"));
    QCOMPARE(totals->amount, QStringLiteral("35.50"));
    const std::optional<QList<SalesBook::StoredLine>> lines = book.receiptLines(receipt);
    QVERIFY(lines);
    QCOMPARE(lines->size(), 2);
    QCOMPARE(lines->at(0).line.name, QStringLiteral("打印机"));
    // The fifth field of a line is the discounted amount, stored apart from the line total.
    QCOMPARE(lines->at(0).line.discounted, QStringLiteral("27.00"));
    QCOMPARE(lines->at(1).line.name, QStringLiteral("电源线"));
    // Lines keep the order they were given in, with rising IDs.
    QVERIFY(lines->at(0).id < lines->at(1).id);
    QCOMPARE(book.lineNote(lines->at(1).id), QStringLiteral(" it's"));
    // An unknown receipt gives no totals, yet reading its lines still succeeds with an empty list.
    QVERIFY(!book.receiptTotals(receipt + 1000));
    const std::optional<QList<SalesBook::StoredLine>> none = book.receiptLines(receipt + 1000);
    QVERIFY(none);
    QVERIFY(none->isEmpty());
}

void SalesBookTest::deletedSaleTakesItsLines() {
    SalesBook book(*db_);
    QVERIFY(book.storeSale(saleWithTwoLines()));
    const qint64 receipt = dir_->scalar(QStringLiteral("SELECT max(ID) FROM 销售记录")).toLongLong();
    QVERIFY(book.deleteSale(receipt));
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT count(*) FROM 销售记录 WHERE ID = %1").arg(receipt)), QStringLiteral("0"));
    // Lines are tied to their receipt through 关联.
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT count(*) FROM 销售详情 WHERE 关联 = %1").arg(receipt)), QStringLiteral("0"));
}

void SalesBookTest::lineCorrectionsKeepTheTotals_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("ownReceipt");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QString>("totals");
    // Adding 纸 1 × 7 to 3 | 35.50 gives 4 | 42.50; 35.50 + 7 shows the amount follows line totals,
    // not the 27.00 discounted amount.
    QTest::newRow("add") << "add" << true << true << "4|42.50";
    // Replacing the first line with 1 × 7 gives 1 + 1 = 2 and 7 + 5.50 = 12.50.
    QTest::newRow("change") << "change" << true << true << "2|12.50";
    // Removing the first line leaves only 电源线: 1 | 5.50.
    QTest::newRow("remove") << "remove" << true << true << "1|5.50";
    // A line of another receipt is left alone, and so are both receipts' totals.
    QTest::newRow("change another's line") << "change" << false << false << "3|35.50";
    QTest::newRow("remove another's line") << "remove" << false << false << "3|35.50";
}

void SalesBookTest::lineCorrectionsKeepTheTotals() {
    QFETCH(QString, change);
    QFETCH(bool, ownReceipt);
    QFETCH(bool, done);
    QFETCH(QString, totals);
    SalesBook book(*db_);
    QVERIFY(book.storeSale(saleWithTwoLines()));
    const qint64 receipt = dir_->scalar(QStringLiteral("SELECT max(ID) FROM 销售记录")).toLongLong();
    // The same sale is stored twice; both copies are accepted and told apart by ID.
    QVERIFY(book.storeSale(saleWithTwoLines()));
    const qint64 other = dir_->scalar(QStringLiteral("SELECT max(ID) FROM 销售记录")).toLongLong();
    const qint64 firstLine = book.receiptLines(receipt).value().at(0).id;
    const SalesBook::Line line = SalesBook::makeLine(QStringLiteral("纸"), QStringLiteral("1"), QStringLiteral("7"),
                                                     false, QString(), QString());
    // For the other-receipt rows firstLine still belongs to receipt, so changeLine and removeLine
    // must check that the line is on the receipt named.
    const qint64 into = ownReceipt ? receipt : other;
    if (change == QLatin1String("add"))
        QCOMPARE(book.addLine(into, line) > 0, done);
    else if (change == QLatin1String("change"))
        QCOMPARE(book.changeLine(into, firstLine, line), done);
    else
        QCOMPARE(book.removeLine(into, firstLine), done);
    const auto stored = [&](qint64 id) -> QString {
        const SalesBook::Totals t = book.receiptTotals(id).value();
        return t.quantity + QLatin1Char('|') + t.amount;
    };
    QCOMPARE(stored(receipt), totals);
    // The second receipt's totals never change.
    QCOMPARE(stored(other), QStringLiteral("3|35.50"));
}

void SalesBookTest::lastReceiptNumberIsTheNewestReceipts_data() {
    QTest::addColumn<QStringList>("numbers");  // stored in this order, each with a higher ID
    QTest::addColumn<QString>("last");
    // With every receipt deleted the last number comes back as an empty string, not as a failed
    // read.
    QTest::newRow("none") << QStringList{} << QString();
    QTest::newRow("one") << QStringList{"2612110000001"} << "2612110000001";
    // The newest receipt, not the highest number.
    QTest::newRow("newest") << QStringList{"2612110000009", "it's_50%"} << "it's_50%";
}

void SalesBookTest::lastReceiptNumberIsTheNewestReceipts() {
    QFETCH(QStringList, numbers);
    QFETCH(QString, last);
    // Clears the blank store's receipts so only the numbers from the data row are present.
    QVERIFY(dir_->exec(QStringLiteral("DELETE FROM 销售记录")));
    SalesBook book(*db_);
    for (const QString& number : numbers) {
        SalesBook::Sale sale = saleWithTwoLines();
        sale.receiptNumber = number;
        QVERIFY(book.storeSale(sale));
    }
    const std::optional<QString> read = ReceiptNumbers(*db_).lastReceiptNumber();
    QVERIFY(read);
    QCOMPARE(*read, last);
}

void SalesBookTest::paymentsGoWithTheSale() {
    SalesBook book(*db_);
    SalesBook::Sale sale = saleWithTwoLines();
    sale.payments = {{QStringLiteral("现金"), QStringLiteral("20.00")}, {QStringLiteral("微信"), QStringLiteral("12.50")}};
    QVERIFY(book.storeSale(sale));
    const qint64 receipt = dir_->scalar(QStringLiteral("SELECT max(ID) FROM 销售记录")).toLongLong();
    // Payments come back in the order stored, each with its method and amount.
    QCOMPARE(book.payments(receipt).value(), sale.payments);
    // A payment the table refuses takes the whole sale with it.
    const QString receipts = count("销售记录");
    sale.payments.append({QString(), QStringLiteral("1.00")});
    QVERIFY(!book.storeSale(sale));
    QCOMPARE(count("销售记录"), receipts);
    // The two rows are the first sale's payments; nothing from the refused attempt remains.
    QCOMPARE(count("付款明细"), QStringLiteral("2"));
    // Deleting the sale deletes how it was paid.
    QVERIFY(book.deleteSale(receipt));
    QCOMPARE(count("付款明细"), QStringLiteral("0"));
    // After the deletion payments() still succeeds, with no rows.
    QVERIFY(book.payments(receipt).value().isEmpty());
}

void SalesBookTest::bestSellersOverAPeriod() {
    // Clears the blank store's receipts so only the sales below are counted.
    QVERIFY(dir_->exec(QStringLiteral("DELETE FROM 销售记录")));
    SalesBook book(*db_);
    // Each sale reuses the fixed receipt number and totals; only its time and lines change, and
    // bestSellers reads the lines.
    const auto sell = [&](int day, const QList<SalesBook::Line>& lines) {
        SalesBook::Sale sale = saleWithTwoLines();
        sale.time = QDateTime(QDate(2026, 12, day), QTime(12, 0));
        sale.lines = lines;
        return book.storeSale(sale);
    };
    const auto line = [](const char* name, const char* quantity, const char* price) {
        return SalesBook::makeLine(QString::fromUtf8(name), QString::fromUtf8(quantity), QString::fromUtf8(price), false,
                                   QString(), QString());
    };
    QVERIFY(sell(10, {line("茶", "2", "5"), line("纸", "1", "1.1")}));
    QVERIFY(sell(11, {line("茶", "1", "5"), line("电源线", "3", "6")}));
    QVERIFY(sell(11, {line("纸", "2", "1.1")}));
    // Outside the period.
    QVERIFY(sell(12, {line("纸", "100", "1")}));
    const std::optional<QList<SalesReports::BestSeller>> sellers =
        SalesReports(*db_).bestSellers(QDate(2026, 12, 10), QDate(2026, 12, 11));
    QVERIFY(sellers);
    QStringList shown;
    for (const SalesReports::BestSeller& s : *sellers) shown << s.name + QLatin1Char(':') + s.quantity + QLatin1Char(':') + s.takings;
    // Equal quantities: the larger takings first.
    QCOMPARE(shown, (QStringList{"电源线:3:18.00", "茶:3:15.00", "纸:3:3.30"}));
    // A range without sales gives an empty list, not a failure.
    QVERIFY(SalesReports(*db_).bestSellers(QDate(2026, 1, 1), QDate(2026, 1, 2)).value().isEmpty());
}

QTEST_GUILESS_MAIN(SalesBookTest)
#include "tst_salesbook.moc"
