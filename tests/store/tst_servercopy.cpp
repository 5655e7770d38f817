#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "EveryRow.h"
#include "ServerDatabase.h"
#include "TestDataDir.h"
#include "TestStore.h"
#include "platform/TillSettings.h"
#include "records/DataInitialiser.h"
#include "store/Catalogue.h"
#include "store/Customers.h"
#include "store/Database.h"
#include "store/SalesBook.h"
#include "store/ShopSettings.h"

namespace {

// A shop that has been trading: more sales, products, customers and changed settings than a
// new database has, and IDs with gaps.
void trade(Database& db, const QString& prefix, int sales) {
    SalesBook book(db);
    for (int i = 1; i <= sales; ++i) {
        SalesBook::Sale sale{QStringLiteral("%1%2").arg(prefix).arg(i, 7, 10, QLatin1Char('0')),
                             QDateTime(QDate(2026, 12, 10), QTime(9, i % 60)), QStringLiteral("2"), QStringLiteral("16.00"),
                             QStringLiteral("O'Brien"), QStringLiteral("it's\r\n备注 "), {}, {}, {}, {}, 0};
        sale.lines.append({QStringLiteral("电源线"), QStringLiteral("2"), QStringLiteral("8.00"), QStringLiteral("16.00"),
                           QStringLiteral("16.00"), QStringLiteral(" ")});
        QVERIFY(book.storeSale(sale));
    }
    QVERIFY(Catalogue(db).add(QStringLiteral("50%_茶"), QStringLiteral("12.5")));
    QVERIFY(Catalogue(db).remove(24));
    QVERIFY(Customers(db).add(QStringLiteral("O'Brien"), QStringLiteral("13900000000")));
    QVERIFY(ShopSettings(db).write(ShopSetting::ShopName, QStringLiteral("老王杂货")));
}

}  // namespace

// Moving a till's data to a server and back: every row with its ID, nothing half-done.
class ServerCopyTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void copyCommandMovesEveryRowAndSwitchesTheTill();
    void copyCommandRefusesAServerWithSales();
    void twoTillsCopyingAtOnce();
    void copyCommandWhileTheProgramRuns();
    void serverBackupIsALocalFileWithEveryRow();
    void serverInitialisationKeepsABackupAndReseeds();

private:
    // Runs the program's copy command for a data folder.
    int runCopy(const TestDataDir& dir, QString* output) const;
    QProcess* startCopy(const TestDataDir& dir) const;

    std::unique_ptr<TestStore> server_;
};

void ServerCopyTest::init() {
    server_ = std::make_unique<TestStore>(true);
    KORVANE_REQUIRE_SERVER(server_->isValid());
}

void ServerCopyTest::cleanup() { server_.reset(); }

QProcess* ServerCopyTest::startCopy(const TestDataDir& dir) const {
    auto* process = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KORVANE_DATA_DIR"), dir.path());
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral(KORVANE_BINARY), {QStringLiteral("--copy-to-server"), server_->target()});
    return process;
}

int ServerCopyTest::runCopy(const TestDataDir& dir, QString* output) const {
    std::unique_ptr<QProcess> process(startCopy(dir));
    if (!process->waitForFinished(120000)) return -1;
    *output = QString::fromUtf8(process->readAllStandardOutput() + process->readAllStandardError());
    return process->exitCode();
}

void ServerCopyTest::copyCommandMovesEveryRowAndSwitchesTheTill() {
    TestDataDir dir;
    QStringList local;
    {
        Database db;
        QVERIFY(db.open(dir.databasePath()));
        trade(db, QStringLiteral("261210"), 30);
        local = everyRow(db);
    }
    QString output;
    QCOMPARE(runCopy(dir, &output), 0);
    QVERIFY2(output.contains(QStringLiteral("销售记录 31 条")), qPrintable(output));
    QCOMPARE(TillSettings(dir.path()).databaseUrl(), server_->target());
    Database server;
    QVERIFY(server.open(server_->target()));
    QCOMPARE(everyRow(server), local);
    // New rows continue after the copied IDs.
    QVERIFY(Catalogue(server).add(QStringLiteral("新商品"), QStringLiteral("1")));
    QCOMPARE(server.query(QStringLiteral("SELECT max(ID) AS id FROM 商品名称")).text(QStringLiteral("id")), QStringLiteral("28"));
    // The till's file is left as it was.
    Database again;
    QVERIFY(again.open(dir.databasePath()));
    QCOMPARE(everyRow(again), local);
}

void ServerCopyTest::copyCommandRefusesAServerWithSales() {
    {
        Database server;
        QVERIFY(server.open(server_->target()));
        trade(server, QStringLiteral("261211"), 2);
    }
    const QString before = server_->scalar(QStringLiteral("SELECT string_agg(销售票号, ',' ORDER BY ID) FROM 销售记录"));
    TestDataDir dir;
    QString output;
    QCOMPARE(runCopy(dir, &output), 1);
    QVERIFY2(output.contains(QStringLiteral("已经有 2 张销售单")), qPrintable(output));
    QCOMPARE(server_->scalar(QStringLiteral("SELECT string_agg(销售票号, ',' ORDER BY ID) FROM 销售记录")), before);
    QVERIFY(TillSettings(dir.path()).databaseUrl().isEmpty());
}

void ServerCopyTest::twoTillsCopyingAtOnce() {
    TestDataDir first;
    TestDataDir second;
    for (auto [dir, prefix] : {std::pair{&first, "261201"}, {&second, "261202"}}) {
        Database db(QStringLiteral("till"));
        QVERIFY(db.open(dir->databasePath()));
        trade(db, QString::fromLatin1(prefix), 40);
    }
    std::unique_ptr<QProcess> a(startCopy(first));
    std::unique_ptr<QProcess> b(startCopy(second));
    QVERIFY(a->waitForFinished(120000));
    QVERIFY(b->waitForFinished(120000));
    // One of them copies; the other finds its sales there and copies nothing.
    QCOMPARE(a->exitCode() + b->exitCode(), 1);
    const QString winner = a->exitCode() == 0 ? QStringLiteral("261201") : QStringLiteral("261202");
    QCOMPARE(server_->scalar(QStringLiteral("SELECT count(*) FROM 销售记录 WHERE 销售票号 LIKE '%1%'").arg(winner)),
             QStringLiteral("40"));
    QCOMPARE(server_->scalar(QStringLiteral("SELECT count(*) FROM 销售记录")), QStringLiteral("41"));
}

void ServerCopyTest::copyCommandWhileTheProgramRuns() {
    TestDataDir dir;
    QLockFile running(dir.path() + QStringLiteral("/RX.mdb.lock"));
    QVERIFY(running.tryLock(0));
    QString output;
    QCOMPARE(runCopy(dir, &output), 1);
    QVERIFY2(output.contains(QStringLiteral("正在使用")), qPrintable(output));
    QCOMPARE(server_->scalar(QStringLiteral("SELECT count(*) FROM 销售记录")), QStringLiteral("1"));
}

void ServerCopyTest::serverBackupIsALocalFileWithEveryRow() {
    Database server;
    QVERIFY(server.open(server_->target()));
    trade(server, QStringLiteral("261212"), 12);
    TestDataDir folder(false);
    DataInitialiser initialiser(server);
    QVERIFY2(initialiser.backUp(folder.file(QStringLiteral("备份.mdb"))), qPrintable(initialiser.problem()));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("备份.mdb")});
    Database backup(QStringLiteral("backup"));
    QVERIFY2(backup.open(folder.file(QStringLiteral("备份.mdb"))), qPrintable(backup.problem()));
    QCOMPARE(everyRow(backup), everyRow(server));
}

void ServerCopyTest::serverInitialisationKeepsABackupAndReseeds() {
    Database server;
    QVERIFY(server.open(server_->target()));
    const QStringList blank = everyRow(server);
    trade(server, QStringLiteral("261213"), 5);
    const QStringList traded = everyRow(server);
    TestDataDir folder(false);
    DataInitialiser initialiser(server);
    const DataInitialiser::Result result = initialiser.run(folder.file(QStringLiteral("备份.mdb")));
    QVERIFY2(result == DataInitialiser::Result::Done, qPrintable(initialiser.problem()));
    QCOMPARE(withoutJournal(everyRow(server)), withoutJournal(blank));
    // The new journal starts with the initialisation, tied to the old one's end.
    QCOMPARE(journalOf(server), QStringList{QStringLiteral("数据初始化 数据初始化")});
    Database backup(QStringLiteral("backup"));
    QVERIFY(backup.open(folder.file(QStringLiteral("备份.mdb"))));
    QCOMPARE(everyRow(backup), traded);
    // The counters start again where a new database's do.
    QVERIFY(Catalogue(server).add(QStringLiteral("新商品"), QStringLiteral("1")));
    QCOMPARE(server.query(QStringLiteral("SELECT max(ID) AS id FROM 商品名称")).text(QStringLiteral("id")), QStringLiteral("27"));
}

QTEST_GUILESS_MAIN(ServerCopyTest)
#include "tst_servercopy.moc"
