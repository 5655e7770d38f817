/*
 * Checks returns, receipt numbering and the daily close against one stored day of sales, and runs
 * every test once for each database engine that TestStore::addEngines lists. init gives each test
 * a fresh store and a Database opened on it. Most tests then call storeFixtureDay, which stores
 * the fixture day and keeps sale A's ID in saleA_. SaleReturns reads what is still returnable on a
 * sale and stores a return as a new 销售记录 row linked to it through 原单. The results are read back
 * through SalesBook, DailyClose and raw SQL on the store.
 */
#include <QtTest>

#include "FixtureDay.h"
#include "TestStore.h"
#include "store/DailyClose.h"
#include "store/Database.h"
#include "store/ReceiptNumbers.h"
#include "store/SaleReturns.h"
#include "store/SalesBook.h"

namespace {

const QDate fixtureDay = fixture::day;
using fixture::line;
using fixture::sale;

}  // namespace

class DailyWorkTest : public QObject {
    Q_OBJECT
private slots:
    // Qt runs every test function once for each global data row added here, so every test covers
    // every engine.
    void initTestCase_data() { TestStore::addEngines(); }
    void init();
    void cleanup();

    void returnIsTiedToItsReceiptAndRefusesASecondFullReturn();
    void refusedReturnsStoreNothing_data();
    void refusedReturnsStoreNothing();
    void piecemealReturnsGiveBackExactlyWhatWasCharged();
    void returnsDoNotLeadTheReceiptNumbering();
    void dailyCloseMatchesTheHandComputedDay_data();
    void dailyCloseMatchesTheHandComputedDay();
    void dayWithoutSalesClosesAtZero();
    void closeIsKeptOnceAndReadAgain();

private:
    // The fixture day of FixtureDay.h; its figures are worked out by hand in dailyCloseMatchesTheHandComputedDay.
    void storeFixtureDay();
    // Counts 销售记录 rows matching a raw SQL condition pasted in as written; count("1 = 1") counts
    // every row, which the refusal tests compare before and after.
    QString count(const QString& where) const {
        return dir_->scalar(QStringLiteral("SELECT count(*) FROM 销售记录 WHERE ") + where);
    }

    // The per-test store that init fills through KORVANE_INIT_TEST_STORE; db_ is opened on its
    // target.
    std::unique_ptr<TestStore> dir_;
    std::unique_ptr<Database> db_;
    // ID of the fixture's sale A; it stays 0 until storeFixtureDay runs.
    qint64 saleA_ = 0;
};

void DailyWorkTest::init() {
    KORVANE_INIT_TEST_STORE(dir_);
    db_ = std::make_unique<Database>();
    // A failed open stops the test here and reports the Database's own problem text.
    QVERIFY2(db_->open(dir_->target()), qPrintable(db_->problem()));
}

void DailyWorkTest::cleanup() {
    // The connection is dropped first, so it is closed before the store it was opened on goes
    // away.
    db_.reset();
    dir_.reset();
}

void DailyWorkTest::storeFixtureDay() {
    QString problem;
    // storeDay signals failure with an ID that is not positive and puts its reason in problem.
    saleA_ = fixture::storeDay(*db_, &problem);
    QVERIFY2(saleA_ > 0, qPrintable(problem));
}

void DailyWorkTest::returnIsTiedToItsReceiptAndRefusesASecondFullReturn() {
    storeFixtureDay();
    SaleReturns returns(*db_);
    // What is left of A: one printer, the cable.
    const auto left = returns.original(saleA_);
    QVERIFY2(left, qPrintable(returns.problem()));
    QCOMPARE(left->items.size(), 2);
    QCOMPARE(left->items[0].name, QStringLiteral("打印机"));
    QCOMPARE(left->items[0].returnable(), 1.0);
    QCOMPARE(left->items[1].returnable(), 1.0);

    // Lines are matched by name and price; "15" finds the stored 15.00, so prices are compared by
    // value, not as text.
    const auto rest = returns.storeReturn({saleA_,
                                           {{QStringLiteral("打印机"), QStringLiteral("15"), 1},
                                            {QStringLiteral("电源线"), QStringLiteral("5.50"), 1}},
                                           QStringLiteral("微信"), QDateTime(fixtureDay, QTime(16, 0)), QStringLiteral("乙"),
                                           QStringLiteral("二号机"), QStringLiteral("顾客不要了")});
    QVERIFY2(rest, qPrintable(returns.problem()));
    // 13.50 + 4.95: with the first return, exactly the 31.95 charged.
    QCOMPARE(rest->refund, QStringLiteral("18.45"));
    // A return takes the original's receipt number with a running suffix; the fixture's return was
    // 退1, so this one is 退2.
    QCOMPARE(rest->sale.receiptNumber, QStringLiteral("2612120000001-退2"));
    const QString id = QString::number(rest->id);
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT 原单 FROM 销售记录 WHERE ID = ") + id), QString::number(saleA_));
    // The return row stores negatives of the list amounts: -2 items and -(15.00 + 5.50) = -20.50,
    // while the refund is the discounted 18.45; the note joins 退货, the original number and the
    // reason.
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT 数量 || '|' || 金额 || '|' || 收银台 || '|' || 备注 FROM 销售记录 WHERE ID = ") + id),
             QStringLiteral("-2|-20.50|二号机|退货，原单 2612120000001 顾客不要了"));
    // The return's payment row holds the refund as a negative amount under the chosen method.
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT 方式 || ' ' || 金额 FROM 付款明细 WHERE 关联 = ") + id),
             QStringLiteral("微信 -18.45"));
    QStringList lines;
    // A failed read yields an empty list, so the comparison below fails rather than the loop
    // breaking.
    for (const SalesBook::StoredLine& stored : SalesBook(*db_).receiptLines(rest->id).value_or(QList<SalesBook::StoredLine>()))
        lines << stored.line.quantity + QLatin1Char('/') + stored.line.amount + QLatin1Char('/') + stored.line.discounted;
    // Each line is quantity/list amount/discounted amount, all negative: 15.00 at 10% off is
    // 13.50, and 5.50 is 4.95.
    QCOMPARE(lines, (QStringList{"-1/-15.00/-13.50", "-1/-5.50/-4.95"}));

    // Everything is back: a second full return finds nothing left.
    const auto again = returns.storeReturn({saleA_, {{QStringLiteral("打印机"), QStringLiteral("15.00"), 2}},
                                            QStringLiteral("现金"), QDateTime(fixtureDay, QTime(17, 0)),
                                            QStringLiteral("甲"), QStringLiteral("一号机"), QString()});
    QVERIFY(!again);
    QCOMPARE(returns.problem(), QStringLiteral("“打印机”最多还能退 0，不能退 2！"));
    // Only the fixture's return and rest are linked to an original; the refused attempt added no
    // row.
    QCOMPARE(count(QStringLiteral("原单 IS NOT NULL")), QStringLiteral("2"));

    // The original gone, its returns stay counted and still cannot be returned.
    QVERIFY(SalesBook(*db_).deleteSale(saleA_));
    // Both return rows outlive sale A, and their receipt numbers still carry its number.
    QCOMPARE(count(QStringLiteral("销售票号 LIKE '2612120000001-退%'")), QStringLiteral("2"));
    QVERIFY(!returns.original(rest->id));
    QCOMPARE(returns.problem(), QStringLiteral("单号 2612120000001-退2 本身是一张退货单，不能再退货。"));
}

// One refused return per row, with the exact message problem() must give; ofTheReturn aims the
// return at the fixture's own return receipt instead of sale A.
void DailyWorkTest::refusedReturnsStoreNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("price");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("ofTheReturn");
    QTest::addColumn<QString>("problem");
    // The cable was sold once, so 1 is the most that can go back.
    QTest::newRow("more than sold") << "电源线" << "5.50" << 2.0 << "现金" << false << "“电源线”最多还能退 1，不能退 2！";
    // One printer is already back, leaving 1, and the fractional 1.5 is checked against that
    // limit.
    QTest::newRow("more than is left") << "打印机" << "15.00" << 1.5 << "现金" << false << "“打印机”最多还能退 1，不能退 1.5！";
    QTest::newRow("nothing") << "打印机" << "15.00" << 0.0 << "现金" << false << "请输入要退货的数量！";
    QTest::newRow("negative") << "打印机" << "15.00" << -1.0 << "现金" << false << "请输入要退货的数量！";
    // Lines match on price as well as name, so a printer at 14.00 counts as absent.
    QTest::newRow("another price") << "打印机" << "14.00" << 1.0 << "现金" << false << "原单 2612120000001 中没有“打印机”。";
    QTest::newRow("not on the sale") << "墨盒" << "12.00" << 1.0 << "现金" << false << "原单 2612120000001 中没有“墨盒”。";
    // A method of only a space counts as no method.
    QTest::newRow("no refund method") << "打印机" << "15.00" << 1.0 << " " << false << "请选择退款方式！";
    QTest::newRow("a return returned") << "打印机" << "15.00" << 1.0 << "现金" << true
                                       << "单号 2612120000001-退1 本身是一张退货单，不能再退货。";
}

void DailyWorkTest::refusedReturnsStoreNothing() {
    QFETCH(QString, name);
    QFETCH(QString, price);
    QFETCH(double, quantity);
    QFETCH(QString, method);
    QFETCH(bool, ofTheReturn);
    QFETCH(QString, problem);
    storeFixtureDay();
    SaleReturns returns(*db_);
    // findReceipt looks the return up by its receipt number; value_or(0) turns a miss into 0,
    // which the next check rejects.
    const qint64 receipt = ofTheReturn ? returns.findReceipt(QStringLiteral("2612120000001-退1")).value_or(0) : saleA_;
    QVERIFY(receipt > 0);
    const QString before = count(QStringLiteral("1 = 1"));
    QVERIFY(!returns.storeReturn({receipt, {{name, price, quantity}},
                                  method, QDateTime(fixtureDay, QTime(18, 0)), QStringLiteral("甲"),
                                  QStringLiteral("一号机"), QString()}));
    QCOMPARE(returns.problem(), problem);
    // A refused return must leave the row count of 销售记录 as it was.
    QCOMPARE(count(QStringLiteral("1 = 1")), before);
}

void DailyWorkTest::piecemealReturnsGiveBackExactlyWhatWasCharged() {
    // 3 × 3.33 = 9.99 at 10% off → 8.99: a third is 2.9966…, so two returns of one give back 3.00
    // each and the last one what is left, 2.99.
    QVERIFY(SalesBook(*db_).storeSale(sale("2612120000005", QTime(10, 0), "甲", "一号机", "3", "9.99",
                                           {line("笔", "3", "3.33", "9.99", "8.99")}, {{"现金", "8.99"}})));
    SaleReturns returns(*db_);
    const qint64 receipt = returns.findReceipt(QStringLiteral("2612120000005")).value_or(0);
    QStringList refunds;
    for (int i = 0; i < 3; ++i) {
        // QTime(11, i) gives each return its own minute.
        const auto back = returns.storeReturn({receipt, {{QStringLiteral("笔"), QStringLiteral("3.33"), 1}}, QStringLiteral("现金"),
                                               QDateTime(fixtureDay, QTime(11, i)), QStringLiteral("甲"),
                                               QStringLiteral("一号机"), QString()});
        QVERIFY2(back, qPrintable(returns.problem()));
        refunds << back->refund;
    }
    QCOMPARE(refunds, (QStringList{"3.00", "3.00", "2.99"}));
    // The close nets the sale against its three returns: 8.99 − (3.00 + 3.00 + 2.99) = 0.00, all
    // in cash.
    const auto figures = DailyClose(*db_).figures({fixtureDay, {}, {}});
    QVERIFY(figures);
    QCOMPARE(figures->net, QStringLiteral("0.00"));
    QCOMPARE(figures->cash, QStringLiteral("0.00"));
}

void DailyWorkTest::returnsDoNotLeadTheReceiptNumbering() {
    storeFixtureDay();
    // The newest row by ID is the fixture's return, which was stored last.
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT 销售票号 FROM 销售记录 ORDER BY ID DESC LIMIT 1")),
             QStringLiteral("2612120000001-退1"));
    // The reported last number is still a plain sale number, so the numbering does not continue
    // from a return's number.
    QCOMPARE(ReceiptNumbers(*db_).lastReceiptNumber().value_or(QString()), QStringLiteral("2612130000001"));
}

// Each row filters the fixture day by till and cashier, where empty means any, and lists the
// expected sale and return counts, six totals, per-method amounts and per-cashier sales/returns
// and net.
void DailyWorkTest::dailyCloseMatchesTheHandComputedDay_data() {
    QTest::addColumn<QString>("till");
    QTest::addColumn<QString>("cashier");
    QTest::addColumn<int>("sales");
    QTest::addColumn<int>("returns");
    // before discount | discounts | charged | refunds | net | cash
    QTest::addColumn<QStringList>("totals");
    QTest::addColumn<QStringList>("byMethod");
    QTest::addColumn<QStringList>("byCashier");
    // A 35.50 → 31.95 cash; B 36.00 = 10.00 cash + 26.00 微信; C 8.80 unrecorded; A's printer back, 13.50 cash.
    QTest::newRow("the whole shop") << "" << "" << 3 << 1
                                    << QStringList{"80.30", "3.55", "76.75", "13.50", "63.25", "28.45"}
                                    << QStringList{"微信 26.00", "未记录 8.80", "现金 28.45"}
                                    << QStringList{"乙 1/0 36.00", "甲 2/1 27.25"};
    // Till 一号机 holds only sale A and its return: 31.95 − 13.50 = 18.45, all in cash.
    QTest::newRow("one till") << "一号机" << "" << 1 << 1
                              << QStringList{"35.50", "3.55", "31.95", "13.50", "18.45", "18.45"}
                              << QStringList{"现金 18.45"} << QStringList{"甲 1/1 18.45"};
    // Cashier 乙 has only sale B, with no discount and 10.00 of it in cash.
    QTest::newRow("one cashier") << "" << "乙" << 1 << 0 << QStringList{"36.00", "0.00", "36.00", "0.00", "36.00", "10.00"}
                                 << QStringList{"微信 26.00", "现金 10.00"} << QStringList{"乙 1/0 36.00"};
    // 甲 has nothing on 二号机 that day, so every total is 0.00 and both lists are empty.
    QTest::newRow("a till and a cashier") << "二号机" << "甲" << 0 << 0
                                          << QStringList{"0.00", "0.00", "0.00", "0.00", "0.00", "0.00"} << QStringList{}
                                          << QStringList{};
}

void DailyWorkTest::dailyCloseMatchesTheHandComputedDay() {
    QFETCH(QString, till);
    QFETCH(QString, cashier);
    QFETCH(int, sales);
    QFETCH(int, returns);
    QFETCH(QStringList, totals);
    QFETCH(QStringList, byMethod);
    QFETCH(QStringList, byCashier);
    storeFixtureDay();
    DailyClose close(*db_);
    // The scope is {day, till, cashier}; an empty till or cashier leaves that filter off.
    const auto figures = close.figures({fixtureDay, till, cashier});
    QVERIFY2(figures, qPrintable(close.problem()));
    QCOMPARE(figures->sales, sales);
    QCOMPARE(figures->returns, returns);
    QCOMPARE((QStringList{figures->beforeDiscount, figures->discounts, figures->charged, figures->refunds, figures->net,
                          figures->cash}),
             totals);
    QStringList methods;
    for (const auto& method : figures->byMethod) methods << method.method + QLatin1Char(' ') + method.amount;
    QCOMPARE(methods, byMethod);
    QStringList cashiers;
    for (const auto& one : figures->byCashier)
        cashiers << QStringLiteral("%1 %2/%3 %4").arg(one.cashier).arg(one.sales).arg(one.returns).arg(one.net);
    QCOMPARE(cashiers, byCashier);
    // The drawer: float + cash; counted against it.
    const QString expected = DailyClose::expectedCash(QStringLiteral("200"), *figures);
    QCOMPARE(DailyClose::difference(QStringLiteral("230"), expected),
             DailyClose::difference(QStringLiteral("30"), figures->cash));
}

void DailyWorkTest::dayWithoutSalesClosesAtZero() {
    storeFixtureDay();
    DailyClose close(*db_);
    // A day with no rows at all still gives figures, not a failure.
    const auto figures = close.figures({QDate(2026, 1, 1), {}, {}});
    QVERIFY2(figures, qPrintable(close.problem()));
    QCOMPARE(figures->sales, 0);
    QCOMPARE(figures->net, QStringLiteral("0.00"));
    // With no cash taken, the expected drawer is just the float, written to two decimals: 150.5
    // becomes 150.50.
    QCOMPARE(DailyClose::expectedCash(QStringLiteral("150.5"), *figures), QStringLiteral("150.50"));
    // Counted minus expected: 150 − 150.50 = −0.50, so a shortfall shows as negative.
    QCOMPARE(DailyClose::difference(QStringLiteral("150"), QStringLiteral("150.50")), QStringLiteral("-0.50"));
    // For the fixture day, tills gives both tills in use, 一号机 before 二号机.
    QCOMPARE(close.tills(fixtureDay).value_or(QStringList()), (QStringList{"一号机", "二号机"}));
}

void DailyWorkTest::closeIsKeptOnceAndReadAgain() {
    DailyClose close(*db_);
    const DailyClose::Scope scope{fixtureDay, QStringLiteral("一号机"), QString()};
    // Before any close is kept, recorded still succeeds with an empty record, so value() does not
    // throw here.
    QCOMPARE(close.recorded(scope).value().closedBy, QString());
    // No close has been kept for this till, so there is no float to offer.
    QCOMPARE(close.lastFloat(QStringLiteral("一号机")), QString());
    // The fields run scope, float, expected cash, counted cash, difference, closer and close time;
    // 218.00 − 218.45 = −0.45.
    const DailyClose::Record kept{scope, "200.00", "218.45", "218.00", "-0.45", "甲", "2026-12-12 21:00:00"};
    QVERIFY2(close.record(kept), qPrintable(close.problem()));
    const auto read = close.recorded(scope);
    QVERIFY(read);
    QCOMPARE((QStringList{read->cashFloat, read->expected, read->counted, read->difference, read->closedBy, read->closedAt}),
             (QStringList{"200.00", "218.45", "218.00", "-0.45", "甲", "2026-12-12 21:00:00"}));
    // The float just kept becomes the one offered next for this till.
    QCOMPARE(close.lastFloat(QStringLiteral("一号机")), QStringLiteral("200.00"));

    // Another till, as if at the same moment: the same day and till once only; the whole shop apart.
    Database other(QStringLiteral("other till"));
    QVERIFY2(other.open(dir_->target()), qPrintable(other.problem()));
    DailyClose second(other);
    DailyClose::Record twice = kept;
    twice.closedBy = QStringLiteral("乙");
    // The same day and till are refused even from another connection, and the message names who
    // closed and when.
    QVERIFY(!second.record(twice));
    QCOMPARE(second.problem(), QStringLiteral("这一天已经结过账了（甲 于 2026-12-12 21:00:00 结账），不能再次结账。"));
    // An empty till widens the scope to the whole shop, which counts as a separate close.
    twice.scope.till.clear();
    QVERIFY2(second.record(twice), qPrintable(second.problem()));
    // One close for 一号机 and one for the whole shop.
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT count(*) FROM 日结记录")), QStringLiteral("2"));
}

// This test builds no widgets, so a GUI-less application object is enough.
QTEST_GUILESS_MAIN(DailyWorkTest)
#include "tst_dailywork.moc"
