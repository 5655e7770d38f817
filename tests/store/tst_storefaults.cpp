// The store under faults a shop meets: journals left by killed runs, a data folder deleted or a
// file replaced under the running program, a full disk, files of other shapes, hostile texts.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "FileBytes.h"
#include "OtherRun.h"
#include "SmallDisk.h"
#include "TestDataDir.h"
#include "records/DataInitialiser.h"
#include "store/BlankDatabase.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/StoreProblem.h"
#include "store/Transaction.h"

namespace {

QString countOf(Database& db, const QString& sql) { return db.query(sql).text(0); }

QStringList folderEntries(const QString& path) {
    return QDir(path).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace

class StoreFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void ownJournalIsReplayedAndTheCopyDropped();
    void strayJournalIsSetAside_data();
    void strayJournalIsSetAside();
    void closeCutShortDuringItsCheckpointStillOpens();
    void cleanCloseLeavesNoJournal();
    void writesRefusedOnceTheFileIsGone_data();
    void writesRefusedOnceTheFileIsGone();
    void filesOfAnotherShapeAreRefusedUntouched_data();
    void filesOfAnotherShapeAreRefusedUntouched();
    void refusedTextsSayWhy_data();
    void refusedTextsSayWhy();
    void fullDiskKeepsTheDataInUse();
};

void StoreFaultsTest::ownJournalIsReplayedAndTheCopyDropped() {
    TestDataDir dir;
    storeSales(dir.databasePath(), 20, QStringLiteral("A"), false);
    putBack(dir.databasePath(), storeSales(dir.databasePath(), 3, QStringLiteral("K"), true));

    Database db;
    QVERIFY2(db.open(dir.databasePath()), qPrintable(db.problem()));
    QCOMPARE(db.openNotice(), QString());
    QCOMPARE(countOf(db, QStringLiteral("SELECT count(*) FROM 销售记录 WHERE 销售票号 LIKE 'K%'")), QStringLiteral("3"));
    QCOMPARE(folderEntries(dir.path()), (QStringList{"RX.mdb", "RX.mdb-shm", "RX.mdb-wal"}));
    db.close();
    QCOMPARE(folderEntries(dir.path()), QStringList{"RX.mdb"});
    QCOMPARE(dir.scalar(QStringLiteral("SELECT count(*) FROM 销售记录")), QStringLiteral("24"));
}

void StoreFaultsTest::strayJournalIsSetAside_data() {
    QTest::addColumn<bool>("sameShop");
    // Another shop's file left its journal here.
    QTest::newRow("another database's journal") << false;
    // After a crash the owner copied an older backup over RX.mdb; the crashed run's journal stayed.
    QTest::newRow("an older copy under the crashed run's journal") << true;
}

void StoreFaultsTest::strayJournalIsSetAside() {
    QFETCH(bool, sameShop);
    TestDataDir dir;
    const QString path = dir.databasePath();
    storeSales(path, 300, QStringLiteral("S"), false);
    const QByteArray shopFile = readAll(path);

    Files crashed;
    if (sameShop) {
        storeSales(path, 400, QStringLiteral("T"), false);
        crashed = storeSales(path, 30, QStringLiteral("U"), true);
    } else {
        TestDataDir other;
        storeSales(other.databasePath(), 500, QStringLiteral("X"), false);
        crashed = storeSales(other.databasePath(), 50, QStringLiteral("Y"), true);
    }
    putBack(path, {shopFile, crashed.journal});

    Database db;
    QVERIFY2(db.open(path), qPrintable(db.problem()));
    QVERIFY2(db.openNotice().startsWith(QStringLiteral("数据库旁的日志文件“RX.mdb-wal”与数据库不符")),
             qPrintable(db.openNotice()));
    // The shop's own file, as it was, without the journal.
    QCOMPARE(countOf(db, QStringLiteral("SELECT count(*) FROM 销售记录")), QStringLiteral("301"));
    QCOMPARE(countOf(db, QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
    db.close();
    QCOMPARE(readAll(path), shopFile);

    // The pair as it was found stays for the owner to look at, named in the notice.
    QStringList kept = QDir(dir.path()).entryList({QStringLiteral("RX-恢复前*.mdb")}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QVERIFY(db.openNotice().contains(kept.first()));
    QCOMPARE(readAll(dir.file(kept.first())), shopFile);
    QCOMPARE(readAll(dir.file(kept.first() + QStringLiteral("-wal"))), crashed.journal);
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));

    // The next start finds nothing to set aside.
    QVERIFY(db.open(path));
    QCOMPARE(db.openNotice(), QString());
}

void StoreFaultsTest::closeCutShortDuringItsCheckpointStillOpens() {
    // Killed (or out of space) while the close copied the journal into the file: the file has its
    // new first pages but not yet its new length, and the journal is whole.
    TestDataDir dir;
    const QString path = dir.databasePath();
    storeSales(path, 20, QStringLiteral("A"), false);
    const Files crashed = storeSales(path, 800, QStringLiteral("B"), true);
    putBack(path, crashed);
    storeSales(path, 0, QString(), false);  // a whole checkpoint, for the new pages
    const QByteArray checkpointed = readAll(path);
    QVERIFY(checkpointed.size() > crashed.file.size());
    const qsizetype written = crashed.file.size() / 2 / 4096 * 4096;
    putBack(path, {checkpointed.left(written) + crashed.file.mid(written), crashed.journal});

    Database db;
    QVERIFY2(db.open(path), qPrintable(db.problem()));
    QCOMPARE(db.openNotice(), QString());
    QCOMPARE(countOf(db, QStringLiteral("SELECT count(*) FROM 销售记录")), QStringLiteral("821"));
    QCOMPARE(countOf(db, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

void StoreFaultsTest::cleanCloseLeavesNoJournal() {
    TestDataDir dir;
    Database db;
    QVERIFY(db.open(dir.databasePath()));
    QVERIFY(db.execute(QStringLiteral("INSERT INTO 付款方式 (方式) VALUES ('赊账')")));
    RecordSet stillRead = db.query(QStringLiteral("SELECT * FROM 付款方式"));
    QVERIFY(!stillRead.isPastLast());
    db.close();
    QCOMPARE(folderEntries(dir.path()), QStringList{"RX.mdb"});
}

void StoreFaultsTest::writesRefusedOnceTheFileIsGone_data() {
    QTest::addColumn<bool>("folderDeleted");
    QTest::newRow("data folder deleted") << true;
    QTest::newRow("file replaced by another") << false;
}

void StoreFaultsTest::writesRefusedOnceTheFileIsGone() {
    QFETCH(bool, folderDeleted);
    auto dir = std::make_unique<TestDataDir>();
    const QString folder = dir->path();
    Database db;
    QVERIFY(db.open(dir->databasePath()));
    if (folderDeleted)
        QVERIFY(QDir(folder).removeRecursively());
    else
        QVERIFY(writeBlankDatabase(dir->databasePath()));

    const QString insert = QStringLiteral("INSERT INTO 商品名称 (名称, 单价) VALUES ('茶', '8.00')");
    QVERIFY(!db.execute(insert));
    QCOMPARE(db.problem(), StoreProblem::fileReplaced());
    {
        Transaction sale = db.transaction();
        QVERIFY(sale.isActive());
        QVERIFY(db.execute(insert));
        QVERIFY(!sale.commit());
        QCOMPARE(db.problem(), StoreProblem::fileReplaced());
    }
    db.close();
    // Nothing was written anywhere: no folder came back, the new file got no product.
    if (folderDeleted)
        QVERIFY(!QFileInfo::exists(folder));
    else
        QCOMPARE(dir->scalar(QStringLiteral("SELECT count(*) FROM 商品名称")), QStringLiteral("4"));
}

void StoreFaultsTest::filesOfAnotherShapeAreRefusedUntouched_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("problem");
    QTest::newRow("renamed flag") << "ALTER TABLE 配置文件 RENAME COLUMN 直接登录 TO 直接登陆"
                                  << StoreProblem::tablesDiffer(QStringLiteral("表“配置文件”缺少列“直接登录”"));
    QTest::newRow("missing column") << "ALTER TABLE 销售记录 DROP COLUMN 收银员"
                                    << StoreProblem::tablesDiffer(QStringLiteral("表“销售记录”缺少列“收银员”"));
    QTest::newRow("missing table") << "DROP TABLE 付款方式"
                                   << StoreProblem::tablesDiffer(QStringLiteral("缺少表“付款方式”"));
    QTest::newRow("extra column") << "ALTER TABLE 客户资料 ADD COLUMN 地址 TEXT"
                                  << StoreProblem::tablesDiffer(QStringLiteral("表“客户资料”的列与本程序的不同"));
    QTest::newRow("newer version") << QStringLiteral("PRAGMA user_version = %1").arg(Schema::version + 1)
                                   << StoreProblem::newerVersion();
    QTest::newRow("another program's database") << "PRAGMA application_id = 7" << StoreProblem::notKorvane();
}

void StoreFaultsTest::filesOfAnotherShapeAreRefusedUntouched() {
    QFETCH(QString, change);
    QFETCH(QString, problem);
    TestDataDir dir;
    QVERIFY(dir.exec(change));
    const QByteArray before = readAll(dir.databasePath());
    Database db;
    QVERIFY(!db.open(dir.databasePath()));
    QCOMPARE(db.problem(), problem);
    QVERIFY(!db.isOpen());
    QCOMPARE(readAll(dir.databasePath()), before);
    QCOMPARE(failureMessage(QStringLiteral("连接数据库失败！！"), db.problem()),
             QStringLiteral("连接数据库失败！！\n") + problem);
}

void StoreFaultsTest::refusedTextsSayWhy_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("problem");
    const QString product = QStringLiteral("INSERT INTO 商品名称 (名称, 单价) VALUES (?, ?)");
    QTest::newRow("too long") << product << QVariantList{QString(51, QChar(0x8336)), QStringLiteral("1.00")}
                              << "“名称”太长：最多 50 个字，现在是 51 个字。";
    QTest::newRow("empty") << product << QVariantList{QString(QLatin1String("")), QStringLiteral("1.00")} << "“名称”不能为空。";
    QTest::newRow("empty beside a long text")
        << "UPDATE 客户资料 SET 电话 = ?, 姓名 = ? WHERE ID = 1" << QVariantList{QString(60, QLatin1Char(0x31)), QString(QLatin1String(""))}
        << "“姓名”不能为空。";
    QTest::newRow("NUL inside") << product
                                << QVariantList{QString(QStringLiteral("茶") + QChar(0) + QString(60, QLatin1Char(0x78))), QStringLiteral("1.00")}
                                << StoreProblem::nulCharacter();
}

void StoreFaultsTest::refusedTextsSayWhy() {
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QFETCH(QString, problem);
    TestDataDir dir;
    Database db;
    QVERIFY(db.open(dir.databasePath()));
    const QString before = countOf(db, QStringLiteral("SELECT group_concat(名称 || 单价) FROM 商品名称")) +
                           countOf(db, QStringLiteral("SELECT group_concat(姓名 || 电话) FROM 客户资料"));
    QVERIFY(!db.execute(sql, values));
    QCOMPARE(db.problem(), problem);
    QCOMPARE(countOf(db, QStringLiteral("SELECT group_concat(名称 || 单价) FROM 商品名称")) +
                 countOf(db, QStringLiteral("SELECT group_concat(姓名 || 电话) FROM 客户资料")),
             before);
}

void StoreFaultsTest::fullDiskKeepsTheDataInUse() {
    SmallDisk disk(640);
    if (!disk.isMounted()) QSKIP("this machine does not allow a small file system to be mounted");
    TestDataDir backups(false);
    const QString path = disk.file(QStringLiteral("RX.mdb"));
    QVERIFY(writeBlankDatabase(path));
    Database db;
    QVERIFY(db.open(path));
    QVERIFY(db.execute(QStringLiteral("INSERT INTO 商品名称 (名称, 单价) VALUES ('茶', '8.00')")));
    // Room for a sale's pages in the journal, not for a whole new database.
    QVERIFY(disk.fillLeaving(40 * 1024));

    DataInitialiser initialiser(db);
    QCOMPARE(initialiser.run(backups.file(QStringLiteral("备份.mdb"))), DataInitialiser::Result::ReplaceFailed);
    QCOMPARE(initialiser.problem(), StoreProblem::diskFull());
    QVERIFY(db.isOpen());
    QVERIFY2(db.execute(QStringLiteral("INSERT INTO 商品名称 (名称, 单价) VALUES ('咖啡', '12.50')")),
             qPrintable(db.problem()));
    QCOMPARE(countOf(db, QStringLiteral("SELECT count(*) FROM 商品名称")), QStringLiteral("6"));
    QCOMPARE(QDir(disk.path()).entryList({QStringLiteral(".RX*")}, QDir::Files | QDir::Hidden), QStringList());

    // With no room left at all, a save says so and stores nothing.
    QVERIFY(disk.fillLeaving(0));
    QString problem;
    for (int i = 0; i < 64 && problem.isEmpty(); ++i) {
        Transaction t = db.transaction();
        if (!db.execute(QStringLiteral("INSERT INTO 商品名称 (名称, 单价) VALUES (?, '1.00')"),
                        {QString(50, QChar(0x4e00 + i))}) ||
            !t.commit())
            problem = db.problem();
    }
    QCOMPARE(problem, StoreProblem::diskFull());
}

QTEST_GUILESS_MAIN(StoreFaultsTest)
#include "tst_storefaults.moc"
