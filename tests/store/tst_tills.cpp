/*
 * Exercises the shared store as several tills would use it on one server: claiming receipt
 * numbers, storing each sale once under its key, recovering from lost connections and a stopped
 * server, refusing foreign or newer databases, and giving the same search answers as the local
 * engine. Each test gets a fresh TestStore from init, which cleanup drops. For the concurrency
 * tests the binary starts copies of itself with "--till <url> <sales>". In that case main runs
 * runTill instead of the test suite, so each child reaches the server as a separate client.
 */
#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QUuid>

#include "PrivateCluster.h"
#include "ServerDatabase.h"
#include "TestStore.h"
#include "store/Catalogue.h"
#include "store/Customers.h"
#include "store/Database.h"
#include "store/ListedRows.h"
#include "store/ReceiptNumbers.h"
#include "store/SaleListing.h"
#include "store/SalesSearch.h"
#include "store/SalesBook.h"
#include "store/ShopSettings.h"

namespace {

// The receipt numbers the tests form: a prefix and a seven-digit counter, as the counter does.
QString following(const QString& number) {
    // Keeps the first six characters and adds one to the rest, zero-padded to at least seven
    // digits: "2612130000001" gives "2612130000002". The width is only a minimum, so a counter of
    // 9999999 grows to eight digits.
    return number.left(6) + QStringLiteral("%1").arg(number.mid(6).toLongLong() + 1, 7, 10, QLatin1Char('0'));
}

// Builds a sale whose totals match its lines: 2 × 15.00 + 1 × 5.50 gives the amount 35.50 and the
// quantity 3. The key passed in is what lets a repeated store of the same sale be recognised.
SalesBook::Sale twoLineSale(const QString& number, const QString& key) {
    SalesBook::Sale sale{number, QDateTime(QDate(2026, 12, 13), QTime(10, 0)), QStringLiteral("3"),
                         QStringLiteral("35.50"), QStringLiteral("admin"), QStringLiteral(" "), {}, key, {}, {}, 0};
    sale.lines.append({QStringLiteral("打印机"), QStringLiteral("2"), QStringLiteral("15.00"), QStringLiteral("30.00"),
                       QStringLiteral("30.00"), QStringLiteral(" ")});
    sale.lines.append({QStringLiteral("电源线"), QStringLiteral("1"), QStringLiteral("5.50"), QStringLiteral("5.50"),
                       QStringLiteral("5.50"), QStringLiteral(" ")});
    return sale;
}

// One till storing sales as the counter does: claim the number shown, store under it, show the
// next. Every till starts from the same number, so they meet on every one.
int runTill(const QString& url, int sales) {
    Database db(QStringLiteral("till"));
    // The exit code tells the parent what went wrong: 2 when the server cannot be opened, 3 when a
    // claim or a store fails, and 0 when every sale went in.
    if (!db.open(url)) return 2;
    QString shown = QStringLiteral("2612130000001");
    for (int i = 0; i < sales; ++i) {
        // A fresh key for each sale, so every claim is a new sale rather than a retry of the
        // previous one.
        const QString key = QUuid::createUuid().toString();
        const std::optional<QString> claimed = ReceiptNumbers(db).claim(key, shown, following);
        if (!claimed || !SalesBook(db).storeSale(twoLineSale(*claimed, key))) return 3;
        // The next shown number follows the number actually claimed, which may be ahead of the one
        // shown if another till took it first.
        shown = following(*claimed);
    }
    return 0;
}

}  // namespace

// Several tills on one server: numbers never clash, a sale is stored once, a lost connection
// leaves nothing half-stored and is renewed.
class TillsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void numbersTakenMeanwhileAreSkipped();
    void aSaleIsStoredOnceByItsKey();
    void connectionLostMidSaleStoresNothingAndIsRenewed();
    void serverStoppedMidWorkAndStartedAgain();
    void wrongPasswordIsSaid();
    void fourTillsStoringAtOnce();
    void tillsStartingAtOnceCreateTheTablesOnce();
    void foreignAndNewerDatabasesAreRefusedAndUntouched_data();
    void foreignAndNewerDatabasesAreRefusedAndUntouched();
    void unreachableServersSayWhy_data();
    void unreachableServersSayWhy();
    void bothEnginesGiveTheSameRows();

private:
    // Counts a table's rows, returned as text, through the test store's own connection rather than
    // the Database under test; the tests compare the count before and after.
    QString count(const char* table) const {
        return store_->scalar(QStringLiteral("SELECT count(*) FROM ") + QString::fromUtf8(table));
    }

    std::unique_ptr<TestStore> store_;
};

void TillsTest::init() {
    // A new store for every test, so the counts a test takes at its start are its own baseline.
    store_ = std::make_unique<TestStore>(true);
    KORVANE_REQUIRE_SERVER(store_->isValid());
}

// Releases the store after each test so that init can build the next one.
void TillsTest::cleanup() { store_.reset(); }

void TillsTest::numbersTakenMeanwhileAreSkipped() {
    Database first(QStringLiteral("first till"));
    Database second(QStringLiteral("second till"));
    QVERIFY(first.open(store_->target()));
    QVERIFY(second.open(store_->target()));
    // Three consecutive numbers, n1 = 2612130000001, n2 = 2612130000002 and n3 = 2612130000003,
    // traced through both tills below.
    const QString n1 = QStringLiteral("2612130000001");
    const QString n2 = following(n1);
    const QString n3 = following(n2);
    // Both tills show the same number; the one that claims it second moves on.
    QCOMPARE(ReceiptNumbers(first).claim(QStringLiteral("a"), n1, following), std::optional<QString>(n1));
    QCOMPARE(ReceiptNumbers(second).claim(QStringLiteral("b"), n1, following), std::optional<QString>(n2));
    // Claiming again for the same sale keeps its number.
    QCOMPARE(ReceiptNumbers(first).claim(QStringLiteral("a"), n1, following), std::optional<QString>(n1));
    QVERIFY(SalesBook(second).storeSale(twoLineSale(n2, QStringLiteral("b"))));
    QVERIFY(SalesBook(first).storeSale(twoLineSale(n1, QStringLiteral("a"))));
    // Stored numbers are taken too, and a stored sale's claim answers its stored number.
    QCOMPARE(ReceiptNumbers(first).claim(QStringLiteral("c"), n1, following), std::optional<QString>(n3));
    QCOMPARE(ReceiptNumbers(second).claim(QStringLiteral("b"), n3, following), std::optional<QString>(n2));
    // A deleted sale gives its number back.
    const qint64 id = store_->scalar(QStringLiteral("SELECT ID FROM 销售记录 WHERE 销售票号 = '%1'").arg(n2)).toLongLong();
    QVERIFY(SalesBook(first).deleteSale(id));
    // Key d asks for n2 and gets it back, so deleting the sale also released the number that key b
    // had held.
    QCOMPARE(ReceiptNumbers(second).claim(QStringLiteral("d"), n2, following), std::optional<QString>(n2));
}

void TillsTest::aSaleIsStoredOnceByItsKey() {
    Database db;
    QVERIFY(db.open(store_->target()));
    // Counts are taken first because the store may already hold rows; the checks expect a
    // difference of one receipt and two lines.
    const QString receipts = count("销售记录");
    const QString lines = count("销售详情");
    const SalesBook::Sale sale = twoLineSale(QStringLiteral("2612130000001"), QStringLiteral("one sale"));
    // The second store is the retry after a commit whose reply never came.
    QVERIFY(SalesBook(db).storeSale(sale));
    QVERIFY(SalesBook(db).storeSale(sale));
    QCOMPARE(count("销售记录").toInt(), receipts.toInt() + 1);
    QCOMPARE(count("销售详情").toInt(), lines.toInt() + 2);
}

void TillsTest::connectionLostMidSaleStoresNothingAndIsRenewed() {
    Database db;
    QVERIFY(db.open(store_->target()));
    const QString receipts = count("销售记录");
    const QString lines = count("销售详情");
    // The connection dies between the receipt and its lines, as when the server stops or the
    // network drops mid-sale.
    QVERIFY(store_->exec(QStringLiteral(
        "CREATE FUNCTION cut() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); "
        "RETURN NEW; END $$")));
    // The trigger fires on the first line insert, after the receipt row. Counts that stay equal
    // therefore show that the receipt was rolled back along with the lost connection.
    QVERIFY(store_->exec(QStringLiteral("CREATE TRIGGER cut BEFORE INSERT ON 销售详情 FOR EACH ROW EXECUTE FUNCTION cut()")));
    const SalesBook::Sale sale = twoLineSale(QStringLiteral("2612130000001"), QStringLiteral("cut sale"));
    QVERIFY(!SalesBook(db).storeSale(sale));
    // The failure is reported as a lost server, and problem() carries the connection-failure text.
    QVERIFY(db.serverLost());
    QVERIFY2(db.problem().contains(QStringLiteral("无法连接数据库服务器")), qPrintable(db.problem()));
    QCOMPARE(count("销售记录"), receipts);
    QCOMPARE(count("销售详情"), lines);
    // Once the server answers again the next operation connects afresh and the sale goes in once.
    QVERIFY(store_->exec(QStringLiteral("DROP TRIGGER cut ON 销售详情")));
    QVERIFY2(SalesBook(db).storeSale(sale), qPrintable(db.problem()));
    QVERIFY(!db.serverLost());
    // Storing again with the same key adds nothing, so in total the counts grow by one receipt and
    // two lines.
    QVERIFY(SalesBook(db).storeSale(sale));
    QCOMPARE(count("销售记录").toInt(), receipts.toInt() + 1);
    QCOMPARE(count("销售详情").toInt(), lines.toInt() + 2);
    // A lone write and a read renew a dead connection by themselves too.
    QVERIFY(store_->exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                        "datname = current_database() AND pid <> pg_backend_pid()")));
    // The condition pid <> pg_backend_pid() spares the test store's own session. Only the Database
    // under test loses its connection, once before the write and once before the read.
    QVERIFY2(ShopSettings(db).write(ShopSetting::ShopName, QStringLiteral("二号店")), qPrintable(db.problem()));
    QVERIFY(store_->exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                        "datname = current_database() AND pid <> pg_backend_pid()")));
    QCOMPARE(ShopSettings(db).read(ShopSetting::ShopName), std::optional<QString>(QStringLiteral("二号店")));
}

void TillsTest::serverStoppedMidWorkAndStartedAgain() {
    PrivateCluster cluster;
    QVERIFY(cluster.isValid());
    Database db;
    QVERIFY2(db.open(cluster.address().url()), qPrintable(db.problem()));
    // The name read before the stop is the value expected after the restart.
    const QString name = ShopSettings(db).read(ShopSetting::ShopName).value_or(QString());
    QVERIFY(!name.isEmpty());
    QVERIFY(cluster.stop());
    // Every kind of operation says the server is gone, and none of them waits for it.
    const SalesBook::Sale sale = twoLineSale(QStringLiteral("2612130000001"), QStringLiteral("while stopped"));
    QVERIFY(!SalesBook(db).storeSale(sale));
    QVERIFY(db.serverLost());
    QVERIFY2(db.problem().contains(QStringLiteral("无法连接数据库服务器")), qPrintable(db.problem()));
    QVERIFY(!ShopSettings(db).read(ShopSetting::ShopName));
    QVERIFY(!ShopSettings(db).write(ShopSetting::ShopName, QStringLiteral("停机时")));
    // Back again: the next operation connects afresh; the sale goes in once.
    QVERIFY(cluster.start());
    QVERIFY2(SalesBook(db).storeSale(sale), qPrintable(db.problem()));
    QVERIFY(SalesBook(db).storeSale(sale));
    QVERIFY(!db.serverLost());
    // The sale was stored twice across the outage, yet only one row holds the number: the key kept
    // the retry from doubling it.
    QCOMPARE(db.query(QStringLiteral("SELECT count(*) AS n FROM 销售记录 WHERE 销售票号 = '2612130000001'")).text(QStringLiteral("n")),
             QStringLiteral("1"));
    QCOMPARE(ShopSettings(db).read(ShopSetting::ShopName), std::optional<QString>(name));
}

void TillsTest::wrongPasswordIsSaid() {
    PrivateCluster cluster;
    QVERIFY(cluster.isValid());
    Database db;
    // A wrong password and an empty one must give the same message.
    QVERIFY(!db.open(cluster.address(QStringLiteral("wrong")).url()));
    QVERIFY2(db.problem().contains(QStringLiteral("用户名或密码不对")), qPrintable(db.problem()));
    ServerAddress nobody = cluster.address();
    nobody.password.clear();
    QVERIFY(!db.open(nobody.url()));
    QVERIFY2(db.problem().contains(QStringLiteral("用户名或密码不对")), qPrintable(db.problem()));
    // The same Database object still opens after two failed attempts.
    QVERIFY(db.open(cluster.address().url()));
}

void TillsTest::fourTillsStoringAtOnce() {
    // 4 tills × 25 sales = 100 receipts, all racing for numbers from the same starting value.
    constexpr int tills = 4;
    constexpr int sales = 25;
    const QString receipts = count("销售记录");
    QList<QProcess*> processes;
    for (int i = 0; i < tills; ++i) {
        auto* process = new QProcess(this);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        // Each child is this binary in till mode, given the store's target and the sale count.
        // Output is forwarded so that a child's messages appear in the test log.
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--till"), store_->target(), QString::number(sales)});
        processes << process;
    }
    for (QProcess* process : processes) {
        // Waits up to 120000 ms for each child; a non-zero exit code is runTill's 2 or 3.
        QVERIFY(process->waitForFinished(120000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
    }
    QCOMPARE(count("销售记录").toInt(), receipts.toInt() + tills * sales);
    // 100 distinct numbers means no two tills stored a sale under the same number.
    QCOMPARE(store_->scalar(QStringLiteral("SELECT count(DISTINCT 销售票号) FROM 销售记录 WHERE 销售票号 LIKE '261213%'")),
             QString::number(tills * sales));
    // Every sale whole: two lines, and its totals those of its lines.
    QCOMPARE(store_->scalar(QStringLiteral("SELECT count(*) FROM 销售记录 r WHERE 销售票号 LIKE '261213%' AND "
                                           "(SELECT count(*) FROM 销售详情 WHERE 关联 = r.ID) <> 2")),
             QStringLiteral("0"));
    // With 100 distinct numbers, a minimum of 2612130000001 and a maximum of 2612130000100 (arg
    // pads 100 to 0000100), the numbers run with no gaps.
    QCOMPARE(store_->scalar(QStringLiteral("SELECT min(销售票号) || '-' || max(销售票号) FROM 销售记录 "
                                           "WHERE 销售票号 LIKE '261213%'")),
             QStringLiteral("2612130000001-261213%1").arg(tills * sales, 7, 10, QLatin1Char('0')));
}

void TillsTest::tillsStartingAtOnceCreateTheTablesOnce() {
    ServerDatabase empty;
    QVERIFY(empty.isValid());
    QList<QProcess*> processes;
    for (int i = 0; i < 4; ++i) {
        auto* process = new QProcess(this);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        // Four tills each store one sale against the same new database, so all four open it at the
        // same moment.
        process->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--till"), empty.address().url(), "1"});
        processes << process;
    }
    for (QProcess* process : processes) {
        QVERIFY(process->waitForFinished(120000));
        QCOMPARE(process->exitCode(), 0);
    }
    Database db;
    QVERIFY(db.open(empty.address().url()));
    // Counts of one in these two tables show that the concurrent first opens did not duplicate
    // their rows.
    QCOMPARE(db.query(QStringLiteral("SELECT count(*) AS n FROM 用户登录")).text(QStringLiteral("n")), QStringLiteral("1"));
    QCOMPARE(db.query(QStringLiteral("SELECT count(*) AS n FROM 配置文件")).text(QStringLiteral("n")), QStringLiteral("1"));
    QCOMPARE(db.query(QStringLiteral("SELECT count(*) AS n FROM 销售记录")).text(QStringLiteral("n")), QStringLiteral("5"));
}

void TillsTest::foreignAndNewerDatabasesAreRefusedAndUntouched_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("problem");
    // run splits each row's setup on "; ". The problem column is text expected in the refusal
    // message.
    QTest::newRow("another program's tables") << "CREATE TABLE orders (id int); INSERT INTO orders VALUES (7)"
                                              << "别的程序";
    QTest::newRow("a newer version") << "UPDATE korvane_schema SET version = version + 1" << "更新版本";
    QTest::newRow("another application") << "UPDATE korvane_schema SET application_id = 1" << "别的程序";
    QTest::newRow("a column renamed") << "ALTER TABLE 配置文件 RENAME COLUMN 直接登录 TO 直接" << "直接登录";
}

void TillsTest::foreignAndNewerDatabasesAreRefusedAndUntouched() {
    QFETCH(QString, setup);
    QFETCH(QString, problem);
    ServerDatabase other;
    QVERIFY(other.isValid());
    // Setups that alter the program's own tables need those tables to exist, so a Database opens
    // once first; the braces close it before the setup runs.
    if (setup.contains(QStringLiteral("korvane_schema")) || setup.contains(QStringLiteral("配置文件"))) {
        Database first(QStringLiteral("creating"));
        QVERIFY(first.open(other.address().url()));
    }
    TestStore side(false);
    // Runs statements on a plain connection named setup. It returns whether all of them succeeded,
    // together with a sorted, comma-joined list of public tables.
    const auto run = [&](const QString& sql) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("setup"));
        other.address().applyTo(db);
        bool done = db.open();
        // Once a statement fails, && stops the rest from running.
        for (const QString& statement : sql.split(QStringLiteral("; "))) done = done && QSqlQuery(db).exec(statement);
        QString tables;
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT string_agg(table_name::text, ',' ORDER BY table_name::text) FROM "
                              "information_schema.tables WHERE table_schema = 'public'"));
        if (q.next()) tables = q.value(0).toString();
        q.finish();
        db.close();
        return std::pair{done, tables};
    };
    // before holds the table list after the setup, the baseline for checking that the refused open
    // changed nothing.
    const auto [done, before] = run(setup);
    QVERIFY(done);
    Database db;
    QVERIFY(!db.open(other.address().url()));
    QVERIFY2(db.problem().contains(problem), qPrintable(db.problem()));
    QVERIFY(!db.isOpen());
    // The lambda's QSqlDatabase is already destroyed, so the named connection can be removed
    // before run adds it again.
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    // Running only SELECT 1 just re-reads the table list to compare it with before.
    QCOMPARE(run(QStringLiteral("SELECT 1")).second, before);
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
}

void TillsTest::unreachableServersSayWhy_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("problem");
    // The first two rows reach no server. The last two are malformed addresses, and the expected
    // text points at the part that is wrong.
    QTest::newRow("unknown host") << "postgresql://postgres@no-such-host.invalid/korvane" << "无法连接数据库服务器";
    QTest::newRow("closed port") << "postgresql://postgres@127.0.0.1:1/korvane" << "无法连接数据库服务器";
    QTest::newRow("typo in the scheme") << "postgresq://postgres@localhost/korvane" << "postgresql://";
    QTest::newRow("no database named") << "postgresql://postgres@localhost" << "数据库名";
}

void TillsTest::unreachableServersSayWhy() {
    QFETCH(QString, url);
    QFETCH(QString, problem);
    Database db;
    QVERIFY(!db.open(url));
    QVERIFY2(db.problem().contains(problem), qPrintable(db.problem()));
    QVERIFY(!db.isOpen());
    // A database that does not exist on a server that answers.
    QString unused;
    // Takes the working target and changes only the database name, so the server answers and the
    // message has to name the missing database.
    ServerAddress missing = ServerAddress::parse(store_->target(), &unused).value();
    missing.database = QStringLiteral("no_such_database");
    QVERIFY(!db.open(missing.url()));
    QVERIFY2(db.problem().contains(QStringLiteral("no_such_database")), qPrintable(db.problem()));
}

namespace {

// The same shop on either engine: products, customers and sales whose texts differ only in
// letter case, in non-ASCII case, or in LIKE's own characters.
void fillShop(Database& db) {
    Catalogue catalogue(db);
    for (const auto& [name, price] : {std::pair{"apple", "1"}, {"Apple pie", "2"}, {"a%b", "3"}, {"a_b", "4"},
                                      {"O'Brien", "5"}, {"x\\y", "6"}, {"ärger", "7"}, {"Ärger", "8"},
                                      {"茶叶", "9"}, {"Tea", "10"}})
        QVERIFY(catalogue.add(QString::fromUtf8(name), QString::fromUtf8(price)));
    Customers customers(db);
    for (const auto& [name, phone] : {std::pair{"O'Brien", "13800"}, {"o'brien", "139_00"}, {"李%四", "100%"},
                                      {"Öz", "1"}, {"öz", "2"}})
        QVERIFY(customers.add(QString::fromUtf8(name), QString::fromUtf8(phone)));
    SalesBook book(db);
    // n runs from 1 to 18 across 6 cashiers × 3 sales, giving each sale its own number, quantity
    // and time.
    int n = 0;
    for (const char* cashier : {"admin", "ADMIN", "Ädmin", "ädmin", "a_min", "ad%in"}) {
        for (const auto& [day, amount] : {std::pair{12, "10.00"}, {13, "5.50"}, {13, "105.00"}}) {
            // A number is "26121", then the day, then n padded to six digits: day 12 and n = 1
            // give 2612112000001.
            SalesBook::Sale sale = twoLineSale(QStringLiteral("26121%1%2").arg(day).arg(++n, 6, 10, QLatin1Char('0')), QString());
            sale.cashier = QString::fromUtf8(cashier);
            sale.amount = QString::fromUtf8(amount);
            sale.quantity = QString::number(n % 3 + 1);
            // Hours from 8 to 17 and minutes equal to n keep every time valid and different for
            // each sale.
            sale.time = QDateTime(QDate(2026, 12, day), QTime(8 + n % 10, n));
            QVERIFY(book.storeSale(sale));
        }
    }
}

// Walks a copy of the listing to its end. A listing with no rows gives an empty string, and a
// failed one gives "failed".
QString listed(SaleListing rows) {
    if (!rows.ok()) return QStringLiteral("failed");
    QStringList out;
    for (; !rows.isPastLast(); rows.next())
        out << rows.receiptNumber() + QLatin1Char('/') + rows.cashier() + QLatin1Char('/') + rows.amount();
    return out.join(QLatin1Char(' '));
}

// Joins each row's cells with '/' and the rows with spaces; a missing result gives "failed".
QString listed(const std::optional<ListedRows>& rows) {
    if (!rows) return QStringLiteral("failed");
    QStringList out;
    for (const ListedRow& row : *rows) out << row.cells.join(QLatin1Char('/'));
    return out.join(QLatin1Char(' '));
}

// What each of the shop's searches answers, one line each.
QStringList answers(Database& db) {
    QStringList out;
    // The prefixes include the LIKE wildcards, a quote, a backslash and case variants. The fixed
    // loop order lets the two engines' lists be compared index by index.
    for (const char* prefix : {"a", "A", "AP", "%", "_", "a%", "a_", "'", "o'b", "\\", "x\\", "ä", "Ä", "茶", "TEA", "z"}) {
        std::optional<Product> found;
        const bool ok = Catalogue(db).findLastStartingWith(QString::fromUtf8(prefix), found);
        // Three outcomes: "failed" when the lookup fails, "-" when nothing starts with the prefix,
        // and name/price otherwise.
        const QString answer = !ok ? QStringLiteral("failed")
                               : found ? QString(found->name + QLatin1Char('/') + found->price)
                                       : QStringLiteral("-");
        out << QStringLiteral("type-ahead %1: %2").arg(QString::fromUtf8(prefix), answer);
    }
    for (const bool byPart : {false, true}) {
        for (const char* text : {"o'brien", "O'B", "%", "_", "李%四", "öz", "Öz", "13"}) {
            for (const auto field : {Customers::Field::Name, Customers::Field::Phone})
                out << QStringLiteral("customers %1 %2 %3: %4")
                           .arg(byPart)
                           .arg(int(field))
                           .arg(QString::fromUtf8(text), listed(Customers(db).find(field, QString::fromUtf8(text), byPart)));
        }
    }
    SalesSearch search(db);
    // Every cashier and amount search runs twice, first with exact false and then with exact true.
    for (const bool exact : {false, true}) {
        for (const char* cashier : {"admin", "ADMIN", "ädmin", "dm", "_", "%", "a_min"}) {
            SalesQueryConditions c{QDate(2026, 12, 1), QDate(2026, 12, 31), false, {}, false, {}, true,
                                   QString::fromUtf8(cashier), exact};
            out << QStringLiteral("cashier %1 %2: %3").arg(exact).arg(QString::fromUtf8(cashier), listed(search.salesMatching(c)));
        }
        for (const char* amount : {"10", "5.5", "05", "105"}) {
            SalesQueryConditions c{QDate(2026, 12, 13), QDate(2026, 12, 13), true, QStringLiteral("2"), true,
                                   QString::fromUtf8(amount), false, {}, exact};
            for (const bool wide : {false, true})
                out << QStringLiteral("amount %1 %2 %3: %4").arg(exact).arg(wide).arg(QString::fromUtf8(amount),
                                                                                      listed(search.salesMatching(c, wide)));
        }
    }
    // Noon on 13 December, the day on which two of each cashier's three sales fall.
    out << QStringLiteral("today: ") + listed(search.todaysSales(QDateTime(QDate(2026, 12, 13), QTime(12, 0))));
    for (const char* fragment : {"0001", "%", "_", "2612120"})
        out << QStringLiteral("number %1: %2").arg(QString::fromUtf8(fragment),
                                                   listed(search.salesWithNumberContaining(QString::fromUtf8(fragment))));
    out << QStringLiteral("last number: ") + ReceiptNumbers(db).lastReceiptNumber().value_or("failed");
    return out;
}

}  // namespace

void TillsTest::bothEnginesGiveTheSameRows() {
    TestStore file(false);
    Database local(QStringLiteral("local"));
    Database server(QStringLiteral("server"));
    QVERIFY(local.open(file.target()));
    QVERIFY(server.open(store_->target()));
    fillShop(local);
    fillShop(server);
    const QStringList fromFile = answers(local);
    const QStringList fromServer = answers(server);
    // Sizes are compared first, then each line, so a mismatch reports the first answer that
    // differs.
    QCOMPARE(fromServer.size(), fromFile.size());
    for (int i = 0; i < fromFile.size(); ++i) QCOMPARE(fromServer.at(i), fromFile.at(i));
    // The answers are worth comparing: the searches found something.
    QVERIFY(fromFile.filter(QStringLiteral(": -")).size() < fromFile.size() / 4);
    QVERIFY(!fromFile.join(QLatin1Char('\n')).contains(QStringLiteral("failed")));
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Till mode needs exactly three arguments after the program name, the first being --till. atoi
    // gives 0 for a non-number, and then no sales are stored.
    if (argc == 4 && QByteArray(argv[1]) == "--till") return runTill(QString::fromUtf8(argv[2]), atoi(argv[3]));
    TillsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tills.moc"
