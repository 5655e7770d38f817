/*
 * Checks the store layer on a fresh blank database for each engine TestStore::addEngines lists. It
 * covers the tables and their column order, the seeded rows and the IDs that follow them, the
 * constraints the schema enforces, and how Database, RecordSet and Transaction report results.
 * Tests that need the local file, such as permissions, refused foreign files or a missing file not
 * being created, skip on the server through LOCAL_FILE_ONLY. Other tests read settings through the
 * config readers with a FakePrompter that records every message shown, and fill list and combo
 * widgets from query results. The last tests take a current database back to version 1 and check
 * that opening it upgrades it all at once or not at all.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "FileBytes.h"
#include "FakePlatform.h"
#include "OlderVersions.h"
#include "TestStore.h"
#include "store/BlankDatabase.h"
#include "store/Accounts.h"
#include "store/Catalogue.h"
#include "store/ConfigReaders.h"
#include "store/Customers.h"
#include "store/Database.h"
#include "store/PaymentMethods.h"
#include "store/SaleReturns.h"
#include "store/SalesBook.h"
#include "store/Schema.h"
#include "store/ShopSettings.h"
#include "store/Transaction.h"
#include "widgets/DropDownEdit.h"
#include "widgets/QueryFill.h"
#include "widgets/ReportListModel.h"

namespace {

// Replaces the whole content of the file at path with bytes, creating the file if it is not there.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

}  // namespace

// Each test runs on the local file and on a server database; what only the file has is skipped
// on the server.
#define LOCAL_FILE_ONLY() \
    if (store_->isServer()) QSKIP("the local file only")

class DatabaseTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { TestStore::addEngines(); }
    // Each test gets a fresh store, made by KORVANE_INIT_TEST_STORE for the engine of the current
    // global data row.
    void init() { KORVANE_INIT_TEST_STORE(store_); }
    void cleanup() { store_.reset(); }
    void blankDatabaseHasTheTablesInOrder_data();
    void blankDatabaseHasTheTablesInOrder();
    void seedRowsAndNextIds();
    void blankDatabaseIsPrivateAndLeavesNothingBehind();
    void blankDatabaseInUnwritableFolderFails();
    void emptyTextRefusedInEveryTextColumn_data();
    void emptyTextRefusedInEveryTextColumn();
    void textLengthLimits();
    void deletingReceiptRemovesItsLines();
    void lineWithoutReceiptRefused();
    void apostrophesAreStoredAsTyped();
    void foreignFilesAreRefusedAndUntouched_data();
    void foreignFilesAreRefusedAndUntouched();
    void missingFileIsNotCreated();
    void recordSetReadsEmptyTextOutsideTheResult();
    void transactionRollsBackUnlessCommitted();
    void configReaders();
    void configReadersWithoutTheRow();
    void configReadersWhenTheDatabaseIsClosed();
    void fillListNumbersRowsAndKeepsIds();
    void olderDatabaseIsUpgradedInOneStep();
    void upgradeThatFailsLeavesTheDatabaseAsItWas();
    void barcodesAreOptionalAndUnique();

private:
    std::unique_ptr<TestStore> store_;
};

// One row per table, with its columns in the order the blank database must create them.
void DatabaseTest::blankDatabaseHasTheTablesInOrder_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("客户资料") << "客户资料" << QStringList{"ID", "姓名", "电话"};
    QTest::newRow("付款方式") << "付款方式" << QStringList{"ID", "方式"};
    QTest::newRow("商品名称") << "商品名称" << QStringList{"ID", "名称", "单价", "条码"};
    QTest::newRow("用户登录") << "用户登录" << QStringList{"ID", "用户名", "权限", "密码"};
    QTest::newRow("操作日志") << "操作日志"
                          << QStringList{"ID", "时间", "收银台", "用户", "类别", "内容", "之前", "之后", "前哈希", "哈希"};
    QTest::newRow("登录锁定") << "登录锁定" << QStringList{"ID", "用户名", "连续失败", "锁定至"};
    QTest::newRow("销售记录") << "销售记录" << QStringList{"ID", "销售票号", "销售时间", "数量", "金额", "收银员", "备注", "收银台", "原单"};
    QTest::newRow("销售详情") << "销售详情" << QStringList{"ID", "关联", "名称", "数量", "单价", "金额", "折后", "备注"};
    QTest::newRow("付款明细") << "付款明细" << QStringList{"ID", "关联", "方式", "金额"};
    QTest::newRow("配置文件") << "配置文件"
                          << QStringList{"ID",     "店名",     "全局单号格式", "单号格式",       "备注",
                                         "客户",   "电话",     "折扣",         "付款方式的选中", "保存销售记录",
                                         "显示打印完毕", "提示再次打印", "打印单价", "纸张边距", "打印偏差",
                                         "用户登录", "直接登录", "logo高度",     "logo宽度",       "logo偏差",
                                         "是否打印logo", "logo", "收银员退货"};
    QTest::newRow("日结记录") << "日结记录"
                          << QStringList{"ID", "日期", "收银台", "收银员", "备用金", "应有现金", "实点现金", "差额", "结账人", "结账时间"};
}

void DatabaseTest::blankDatabaseHasTheTablesInOrder() {
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    TestStore& dir = *store_;
    Database db;
    QVERIFY2(db.open(dir.target()), qPrintable(db.problem()));
    RecordSet rows = db.query(QStringLiteral("SELECT * FROM ") + table);
    QVERIFY(rows.ok());
    // handle().record gives the table's columns in their stored order; the query above first
    // checks that the table can be read at all.
    const QSqlRecord record = db.handle().record(table);
    QStringList actual;
    // The server folds unquoted names to lower case; the statements name them either way.
    for (int i = 0; i < record.count(); ++i) actual << record.fieldName(i).toUpper();
    for (QString& column : columns) column = column.toUpper();
    QCOMPARE(actual, columns);
    // Exactly the 11 tables in the data rows: the engine's own tables and the korvane bookkeeping
    // tables on the server are left out of the count.
    QCOMPARE(dir.scalar(dir.isServer() ? QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE "
                                                        "table_schema = current_schema() AND table_name NOT LIKE 'korvane%'")
                                       : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND "
                                                        "name NOT LIKE 'sqlite%'")),
             QStringLiteral("11"));
}

void DatabaseTest::seedRowsAndNextIds() {
    TestStore& dir = *store_;
    Database db;
    QVERIFY2(db.open(dir.target()), qPrintable(db.problem()));
    QStringList methods;
    // Seeded IDs keep their gaps rather than being renumbered.
    for (RecordSet rows = db.query(QStringLiteral("SELECT ID FROM 付款方式 ORDER BY ID")); !rows.isPastLast(); rows.next())
        methods << rows.text(QStringLiteral("ID"));
    QCOMPARE(methods.join(QLatin1Char(',')), QStringLiteral("1,3,9,10,12,13"));
    QCOMPARE(dir.scalar(QStringLiteral("SELECT 密码 FROM 用户登录 WHERE 用户名='admin'")),
             QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    // The note keeps its CR LF and trailing space exactly as seeded.
    QCOMPARE(dir.scalar(QStringLiteral("SELECT 备注 FROM 销售记录 WHERE ID=401")),
             QStringLiteral("1.所购商品7日内凭购物小票调换\r\n2.所调换商品不能影响二次销售 "));
    // Sale times are text in zero-padded year-month-day hour:minute:second form.
    QCOMPARE(dir.scalar(QStringLiteral("SELECT 销售时间 FROM 销售记录 WHERE ID=401")), QStringLiteral("2016-08-18 20:55:36"));
    // The seeded logo is binary and is read through bytes(), not text.
    QCOMPARE(db.query(QStringLiteral("SELECT logo FROM 配置文件")).bytes(QStringLiteral("logo")).left(3).toHex(),
             QByteArray("ffd8ff"));

    // Each insert and the ID it must get, which is one past the highest seeded ID, not the row
    // count: 付款方式 has six rows up to 13, so the next ID is 14.
    struct Next {
        const char* insert;
        qint64 id;
    };
    const Next next[] = {
        {"INSERT INTO 客户资料 (姓名, 电话) VALUES ('王五', '123')", 5},
        {"INSERT INTO 付款方式 (方式) VALUES ('赊账')", 14},
        {"INSERT INTO 商品名称 (名称, 单价) VALUES ('x', '1.00')", 27},
        {"INSERT INTO 用户登录 (用户名, 权限, 密码) VALUES ('张三', '普通用户', 'x')", 14},
        {"INSERT INTO 销售记录 (销售票号) VALUES ('1')", 402},
        {"INSERT INTO 销售详情 (关联, 名称) VALUES (401, 'x')", 481},
    };
    for (const Next& n : next) {
        QVERIFY2(db.execute(QString::fromUtf8(n.insert)), qPrintable(db.lastError()));
        QCOMPARE(db.lastInsertId(), n.id);
    }
}

void DatabaseTest::blankDatabaseIsPrivateAndLeavesNothingBehind() {
    LOCAL_FILE_ONLY();
    TestDataDir dir(false);
    QVERIFY(writeBlankDatabase(dir.databasePath()));
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(dir.databasePath()).constData(), &info), 0);
    // Only the owner may read or write the new file, so the permission bits must be exactly 0600.
    QCOMPARE(info.st_mode & 0777, 0600u);
    // Hidden entries are listed too, so no other file of any kind is left beside RX.mdb.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"RX.mdb"});
}

void DatabaseTest::blankDatabaseInUnwritableFolderFails() {
    LOCAL_FILE_ONLY();
    // A process running as root can write into a folder without write permission, so the refusal
    // could not be seen.
    if (::geteuid() == 0) QSKIP("root writes into read-only folders");
    TestDataDir dir(false);
    // Owner read and search only, so no file can be created in the folder.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY(!writeBlankDatabase(dir.databasePath()));
    // Write permission is restored before the listing and before the folder is removed.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void DatabaseTest::emptyTextRefusedInEveryTextColumn_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    // The text columns of each table; each becomes its own data row named table.column.
    const QList<QPair<const char*, QStringList>> tables = {
        {"客户资料", {"姓名", "电话"}},
        {"付款方式", {"方式"}},
        {"商品名称", {"名称", "单价"}},
        {"用户登录", {"用户名", "权限", "密码"}},
        {"销售记录", {"销售票号", "数量", "金额", "收银员", "备注", "收银台"}},
        {"销售详情", {"名称", "数量", "单价", "金额", "折后", "备注"}},
        {"配置文件", {"店名", "全局单号格式", "单号格式", "备注", "客户", "电话", "折扣", "付款方式的选中", "保存销售记录",
                      "显示打印完毕", "提示再次打印", "打印单价", "纸张边距", "打印偏差", "用户登录", "直接登录",
                      "是否打印logo", "收银员退货"}},
    };
    for (const auto& [table, columns] : tables)
        for (const QString& column : columns)
            QTest::newRow(qPrintable(QString::fromUtf8(table) + QLatin1Char('.') + column))
                << QString::fromUtf8(table) << column;
}

void DatabaseTest::emptyTextRefusedInEveryTextColumn() {
    QFETCH(QString, table);
    QFETCH(QString, column);
    TestStore& dir = *store_;
    Database db;
    QVERIFY2(db.open(dir.target()), qPrintable(db.problem()));
    // min(ID) picks a seeded row, so every table listed must hold at least one row.
    const QString id = db.query(QStringLiteral("SELECT min(ID) AS ID FROM ") + table).text(QStringLiteral("ID"));
    const QString update = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column + QStringLiteral(" = ? WHERE ID = ") + id;
    const QString before = db.query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ID = ") + id).text(column);
    // An empty string is refused and leaves the stored value as it was read before.
    QVERIFY(!db.execute(update, {QVariant(QString())}));
    QCOMPARE(db.query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ID = ") + id).text(column), before);
    // NULL is allowed, as a non-empty text is.
    QVERIFY2(db.execute(update, {QStringLiteral("x")}), qPrintable(db.lastError()));
    QVERIFY(db.execute(update, {QVariant()}));
}

void DatabaseTest::textLengthLimits() {
    TestStore& dir = *store_;
    Database db;
    QVERIFY2(db.open(dir.target()), qPrintable(db.problem()));
    // Fifty copies of one character: names are limited by character count, so 50 pass and 51 fail.
    const QString fifty(50, QChar(0x4E2D));
    QVERIFY(db.execute(QStringLiteral("INSERT INTO 商品名称 (名称, 单价) VALUES (?, '1.00')"), {fifty}));
    QVERIFY(!db.execute(QStringLiteral("INSERT INTO 商品名称 (名称, 单价) VALUES (?, '1.00')"), {QString(fifty + QLatin1Char('x'))}));
    // A phone number of 100 digits is still accepted.
    QVERIFY(db.execute(QStringLiteral("INSERT INTO 客户资料 (姓名, 电话) VALUES ('a', ?)"), {QString(100, QLatin1Char('9'))}));
    // A sale time without zero padding is refused.
    QVERIFY(!db.execute(QStringLiteral("UPDATE 销售记录 SET 销售时间 = '2016-8-18' WHERE ID = 401")));
}

void DatabaseTest::deletingReceiptRemovesItsLines() {
    TestStore& dir = *store_;
    Database db;
    QVERIFY2(db.open(dir.target()), qPrintable(db.problem()));
    // The seed holds a single line, ID 480, under receipt 401.
    QCOMPARE(db.query(QStringLiteral("SELECT count(*) AS n FROM 销售详情 WHERE ID = 480")).text(QStringLiteral("n")), QStringLiteral("1"));
    // Deleting the receipt removes its lines with it, leaving none.
    QVERIFY(db.execute(QStringLiteral("DELETE FROM 销售记录 WHERE ID = ?"), {401}));
    QCOMPARE(db.query(QStringLiteral("SELECT count(*) AS n FROM 销售详情")).text(QStringLiteral("n")), QStringLiteral("0"));
}

void DatabaseTest::lineWithoutReceiptRefused() {
    TestStore& dir = *store_;
    Database db;
    QVERIFY2(db.open(dir.target()), qPrintable(db.problem()));
    // Receipt 999 does not exist, so the line is refused.
    QVERIFY(!db.execute(QStringLiteral("INSERT INTO 销售详情 (关联, 名称) VALUES (999, 'x')")));
    // Leaving 关联 out gives it its default of 0, which no receipt has, so the line is refused the
    // same way.
    QVERIFY(!db.execute(QStringLiteral("INSERT INTO 销售详情 (名称) VALUES ('default 0 names no receipt')")));
    QCOMPARE(db.query(QStringLiteral("SELECT count(*) AS n FROM 销售详情")).text(QStringLiteral("n")), QStringLiteral("1"));
}

void DatabaseTest::apostrophesAreStoredAsTyped() {
    TestStore& dir = *store_;
    Database db;
    QVERIFY2(db.open(dir.target()), qPrintable(db.problem()));
    const QString name = QStringLiteral("O'Brien'); DROP TABLE 客户资料; --");
    // The name is bound as a parameter, so its quotes and semicolons are stored as plain text.
    QVERIFY(db.execute(QStringLiteral("INSERT INTO 客户资料 (姓名, 电话) VALUES (?, ?)"), {name, QStringLiteral("1")}));
    RecordSet rows = db.query(QStringLiteral("SELECT * FROM 客户资料 WHERE 姓名 = ?"), {name});
    QCOMPARE(rows.text(QStringLiteral("姓名")), name);
    // ID 5 follows the seeded customers, which shows the table was neither dropped nor recreated.
    QCOMPARE(rows.integer(QStringLiteral("ID")), qint64(5));
}

void DatabaseTest::foreignFilesAreRefusedAndUntouched_data() {
    // The content written over the database path; truncateBlank instead cuts a real blank database
    // to half its size.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("truncateBlank");
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("random bytes") << QByteArray(4096, '\x5a') << false;
    QTest::newRow("text file") << QByteArray("name,price\nx,1\n") << false;
    QTest::newRow("access file") << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2000, '\0') << false;
    QTest::newRow("truncated database") << QByteArray() << true;
}

void DatabaseTest::foreignFilesAreRefusedAndUntouched() {
    LOCAL_FILE_ONLY();
    QFETCH(QByteArray, content);
    QFETCH(bool, truncateBlank);
    // With truncateBlank the folder starts with a blank database, whose bytes are read back and
    // halved.
    TestDataDir dir(truncateBlank);
    if (truncateBlank) {
        const QByteArray whole = readAll(dir.databasePath());
        content = whole.left(whole.size() / 2);
    }
    writeFile(dir.databasePath(), content);
    Database db;
    // open refuses each file, leaves no connection open, changes no byte and leaves no extra file.
    QVERIFY(!db.open(dir.databasePath()));
    QVERIFY(!db.isOpen());
    QCOMPARE(readAll(dir.databasePath()), content);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"RX.mdb"});
}

void DatabaseTest::missingFileIsNotCreated() {
    LOCAL_FILE_ONLY();
    TestDataDir dir(false);
    Database db;
    // Opening a path where no file exists fails without creating one.
    QVERIFY(!db.open(dir.databasePath()));
    QVERIFY(!QFile::exists(dir.databasePath()));

    // Another program's SQLite file is refused as well.
    {
        // A plain Qt SQLite connection under its own name makes a file holding one unrelated
        // table.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(dir.databasePath());
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("CREATE TABLE t (x)")));
        other.close();
    }
    // The named connection is removed only after its QSqlDatabase copy has left scope, as Qt
    // requires for removeDatabase.
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    const QByteArray before = readAll(dir.databasePath());
    // A valid SQLite file without this schema is refused and left byte for byte as it was.
    QVERIFY(!db.open(dir.databasePath()));
    QCOMPARE(readAll(dir.databasePath()), before);
}

void DatabaseTest::recordSetReadsEmptyTextOutsideTheResult() {
    TestStore& dir = *store_;
    Database db;
    QVERIFY2(db.open(dir.target()), qPrintable(db.problem()));
    // A fresh result starts on its first row, 现金, at the lowest ID.
    RecordSet rows = db.query(QStringLiteral("SELECT * FROM 付款方式 ORDER BY ID"));
    QCOMPARE(rows.text(QStringLiteral("方式")), QStringLiteral("现金"));
    // An unknown column reads as empty text rather than failing.
    QCOMPARE(rows.text(QStringLiteral("没有的列")), QString());
    int count = 0;
    for (; !rows.isPastLast(); rows.next()) ++count;
    QCOMPARE(count, 6);
    // Past the last row, every column reads empty.
    QCOMPARE(rows.text(QStringLiteral("方式")), QString());
    // No seeded payment method has ID 2, so the result is empty, still ok, and already past the
    // last row.
    RecordSet none = db.query(QStringLiteral("SELECT * FROM 付款方式 WHERE ID = 2"));
    QVERIFY(none.ok());
    QVERIFY(none.isPastLast());
    QCOMPARE(none.text(QStringLiteral("方式")), QString());
    // Only a failing statement makes ok() false.
    QVERIFY(!db.query(QStringLiteral("SELECT * FROM 没有的表")).ok());
}

void DatabaseTest::transactionRollsBackUnlessCommitted() {
    TestStore& dir = *store_;
    Database db;
    QVERIFY2(db.open(dir.target()), qPrintable(db.problem()));
    {
        // A transaction left without commit is rolled back when it goes out of scope, so the count
        // stays at the seeded 6.
        Transaction t = db.transaction();
        QVERIFY(t.isActive());
        QVERIFY(db.execute(QStringLiteral("INSERT INTO 付款方式 (方式) VALUES ('a')")));
    }
    QCOMPARE(dir.scalar(QStringLiteral("SELECT count(*) FROM 付款方式")), QStringLiteral("6"));
    {
        Transaction t = db.transaction();
        QVERIFY(db.execute(QStringLiteral("INSERT INTO 付款方式 (方式) VALUES ('b')")));
        // After commit the row stays, making 7.
        QVERIFY(t.commit());
    }
    QCOMPARE(dir.scalar(QStringLiteral("SELECT count(*) FROM 付款方式")), QStringLiteral("7"));
}

void DatabaseTest::configReaders() {
    TestStore& dir = *store_;
    Database db;
    QVERIFY2(db.open(dir.target()), qPrintable(db.problem()));
    // FakePrompter keeps every message the readers show; none should appear here.
    FakePrompter prompter;
    ShopSettings settings(db);
    QCOMPARE(readConfigText(db, prompter, ShopSetting::CustomPrefix), QStringLiteral("000000"));
    QVERIFY(readConfigFlag(db, prompter, ShopSetting::PrintUnitPrice));
    QVERIFY(settings.write(ShopSetting::PrintUnitPrice, QStringLiteral("1")));
    // Once PrintUnitPrice holds "1", the flag reads false.
    QVERIFY(!readConfigFlag(db, prompter, ShopSetting::PrintUnitPrice));
    QVERIFY(settings.write(ShopSetting::PaperMargin, QStringLiteral("12.9")));
    // Numbers come back as the stored text, 12.9, not rounded.
    QCOMPARE(readConfigNumber(db, prompter, ShopSetting::PaperMargin), QStringLiteral("12.9"));
    QCOMPARE(readLogoFlag(db, prompter), QStringLiteral("假"));
    QCOMPARE(PaymentMethods(db).all().value().last().cells, QStringList{QStringLiteral("财付通")});
    // User names match regardless of case, so ADMIN finds the seeded admin.
    QCOMPARE(Accounts(db).permissionOf(QStringLiteral("ADMIN")),
             std::optional<QString>(QStringLiteral("管理员")));
    // An unknown user is not an error: the optional holds an empty string.
    QCOMPARE(Accounts(db).permissionOf(QStringLiteral("nobody")), std::optional<QString>(QString()));
    // An empty shop name is refused, as it is in every text column.
    QVERIFY(!settings.write(ShopSetting::ShopName, QString()));
    QCOMPARE(prompter.shown().size(), 0);
}

void DatabaseTest::configReadersWithoutTheRow() {
    TestStore& dir = *store_;
    // With the only settings row deleted, each reader falls back to empty or false without showing
    // anything.
    QVERIFY(dir.exec(QStringLiteral("DELETE FROM 配置文件")));
    Database db;
    QVERIFY(db.open(dir.target()));
    FakePrompter prompter;
    QCOMPARE(readConfigText(db, prompter, ShopSetting::DirectLogin), QString());
    QVERIFY(!readConfigFlag(db, prompter, ShopSetting::SaveSalesRecords));
    QCOMPARE(readConfigNumber(db, prompter, ShopSetting::PaperMargin), QString());
    QCOMPARE(readLogoFlag(db, prompter), QString());
    QVERIFY(prompter.shown().isEmpty());
}

void DatabaseTest::configReadersWhenTheDatabaseIsClosed() {
    LOCAL_FILE_ONLY();
    // This Database is never opened, so every reader's query fails.
    Database db;
    FakePrompter prompter;
    QCOMPARE(readConfigText(db, prompter, ShopSetting::ShopName), QString());
    QVERIFY(!readConfigFlag(db, prompter, ShopSetting::PrintUnitPrice));
    // readConfigNumber gives 假 on failure, not an empty string.
    QCOMPARE(readConfigNumber(db, prompter, ShopSetting::PaperMargin), QStringLiteral("假"));
    QCOMPARE(readLogoFlag(db, prompter), QString());
    // One message per reader, in call order; the logo reader has its own text.
    QCOMPARE(prompter.shownTexts(), (QStringList{"查询失败！", "查询失败！", "查询失败！", "logo数据打开失败！"}));
    QCOMPARE(prompter.shown().last().message.icon, MessageIcon::Error);
    QCOMPARE(prompter.shown().first().message.title, QStringLiteral("信息："));
}

void DatabaseTest::fillListNumbersRowsAndKeepsIds() {
    TestStore& dir = *store_;
    Database db;
    QVERIFY2(db.open(dir.target()), qPrintable(db.problem()));
    FakePrompter prompter;
    // Column 0 shows a running number and the others take the row's cells; the row's ID is kept
    // apart.
    ReportListModel list({QStringLiteral("ID"), QStringLiteral("姓名"), QStringLiteral("电话")});
    QVERIFY(fillListFromRows(list, Customers(db).all(), prompter));
    QCOMPARE(list.rowCount(), 3);
    // Row 2 is numbered 3, counting from 1, while its ID is 4 because the seeded IDs skip one.
    QCOMPARE(list.cell(2, 0), QStringLiteral("3"));
    QCOMPARE(list.cell(2, 1), QStringLiteral("369"));
    QCOMPARE(list.rowId(2), qint64(4));
    // The ID is also returned under Qt::UserRole for the row's cells.
    QCOMPARE(list.data(list.index(2, 1), Qt::UserRole).toLongLong(), qint64(4));

    QVERIFY(dir.exec(QStringLiteral("DELETE FROM 客户资料")));
    // Refilling from an empty result clears the old rows and shows no message.
    QVERIFY(fillListFromRows(list, Customers(db).all(), prompter));
    QCOMPARE(list.rowCount(), 0);
    QVERIFY(prompter.shown().isEmpty());

    DropDownEdit combo(true);
    combo.setEditText(QStringLiteral("typed"));
    // Each item carries its payment method ID as data, so the third is 9 as seeded, and filling
    // keeps the text already typed.
    QVERIFY(fillComboFromRows(combo, PaymentMethods(db).all(), 0, true, prompter));
    QCOMPARE(combo.count(), 6);
    QCOMPARE(combo.itemData(2).toLongLong(), qint64(9));
    QCOMPARE(combo.currentText(), QStringLiteral("typed"));
    // This connection is never opened, so the fill fails and shows one 查询失败！ message.
    Database closed(QStringLiteral("never opened"));
    QVERIFY(!fillComboFromRows(combo, PaymentMethods(closed).all(), 0, false, prompter));
    QCOMPARE(prompter.shownTexts(), QStringList{"查询失败！"});
}

namespace {

// Takes a current database back to version 1, as the first release left it: no barcodes, no
// payments kept, no tills, returns or daily closes.
bool makeVersionOne(const TestStore& store) {
    // On the server the later tables, columns and indexes are removed one statement at a time, the
    // password check goes back to 50 characters, and the version row is set to 1; && stops at the
    // first statement that fails.
    if (store.isServer())
        return store.exec(QStringLiteral("DROP TABLE 付款明细")) && store.exec(QStringLiteral("DROP TABLE 日结记录")) &&
               store.exec(QStringLiteral("DROP TABLE 操作日志")) && store.exec(QStringLiteral("DROP TABLE 登录锁定")) &&
               store.exec(QStringLiteral("ALTER TABLE 配置文件 DROP COLUMN 收银员退货")) &&
               store.exec(QStringLiteral("DROP INDEX 销售记录_原单")) &&
               store.exec(QStringLiteral("ALTER TABLE 用户登录 DROP CONSTRAINT 密码_至多200")) &&
               store.exec(QStringLiteral("ALTER TABLE 用户登录 ADD CONSTRAINT 密码_至多50 CHECK (密码 <> '' AND length(密码) <= 50)")) &&
               store.exec(QStringLiteral("ALTER TABLE 销售记录 DROP COLUMN 原单")) &&
               store.exec(QStringLiteral("ALTER TABLE 销售记录 DROP COLUMN 收银台")) &&
               store.exec(QStringLiteral("DROP INDEX 商品名称_条码")) &&
               store.exec(QStringLiteral("ALTER TABLE 商品名称 DROP COLUMN 条码")) &&
               store.exec(QStringLiteral("UPDATE korvane_schema SET version = 1"));
    // The local file is taken back by running backToVersionOne's statements on it.
    return runOnFile(store.target(), backToVersionOne());
}

QString version(const TestStore& store) {
    return store.scalar(store.isServer() ? QStringLiteral("SELECT version FROM korvane_schema")
                                         : QStringLiteral("PRAGMA user_version"));
}

}  // namespace

void DatabaseTest::olderDatabaseIsUpgradedInOneStep() {
    TestStore& store = *store_;
    QVERIFY(makeVersionOne(store));
    // A row added under version 1 must survive the upgrade.
    QVERIFY(store.exec(QStringLiteral("INSERT INTO 商品名称 (名称, 单价) VALUES ('老商品', '3.00')")));
    QCOMPARE(version(store), QStringLiteral("1"));
    Database db;
    // Opening is what upgrades: the version goes from 1 straight to Schema::version.
    QVERIFY2(db.open(store.target()), qPrintable(db.problem()));
    QCOMPARE(version(store), QString::number(Schema::version));
    // The old rows are all there, and a product can now carry a barcode.
    QCOMPARE(store.scalar(QStringLiteral("SELECT count(*) FROM 商品名称")), QStringLiteral("5"));
    // Four seeded products plus 老商品 make 5, and the new barcode column takes a value that
    // findByBarcode then finds.
    QVERIFY(Catalogue(db).add(QStringLiteral("可乐"), QStringLiteral("3"), QStringLiteral("6901234567892")));
    std::optional<Product> found;
    QVERIFY(Catalogue(db).findByBarcode(QStringLiteral("6901234567892"), found));
    QVERIFY(found);
    QCOMPARE(found->name, QStringLiteral("可乐"));
    // Opening again changes nothing more.
    db.close();
    QVERIFY(db.open(store.target()));
    QCOMPARE(version(store), QString::number(Schema::version));
    // Sales stored before payments were kept read as such.
    QCOMPARE(SalesBook(db).payments(401).value(), QList<SalesBook::Payment>{});
    // and can be taken back, the return tied to them.
    SaleReturns returns(db);
    // original still reads sale 401, although it has no payment rows.
    const auto sold = returns.original(401);
    QVERIFY2(sold && !sold->items.isEmpty(), qPrintable(returns.problem()));
    // Returns one of its first item at the stored price, leaving till and note empty.
    const auto back = returns.storeReturn({401, {{sold->items[0].name, sold->items[0].price, 1}}, QStringLiteral("现金"),
                                           QDateTime(QDate(2026, 12, 13), QTime(9, 0)), QStringLiteral("admin"), {}, {}});
    QVERIFY2(back, qPrintable(returns.problem()));
    // The return is linked to 401 through 原单, a column the upgrade added.
    QCOMPARE(store.scalar(QStringLiteral("SELECT 原单 FROM 销售记录 WHERE ID = %1").arg(back->id)), QStringLiteral("401"));
}

void DatabaseTest::upgradeThatFailsLeavesTheDatabaseAsItWas() {
    TestStore& store = *store_;
    QVERIFY(makeVersionOne(store));
    // A version-1 database whose products already have a column of that name cannot take the step.
    QVERIFY(store.exec(QStringLiteral("ALTER TABLE 商品名称 ADD COLUMN 条码 TEXT")));
    QVERIFY(store.exec(QStringLiteral("UPDATE 商品名称 SET 条码 = 'x'")));
    Database db;
    // The failure is reported as an upgrade problem and leaves no connection open.
    QVERIFY(!db.open(store.target()));
    QVERIFY2(db.problem().contains(QStringLiteral("升级")), qPrintable(db.problem()));
    QVERIFY(!db.isOpen());
    // The version stays at 1 and the four seeded products keep their x, so no part of the step
    // remains.
    QCOMPARE(version(store), QStringLiteral("1"));
    QCOMPARE(store.scalar(QStringLiteral("SELECT count(*) FROM 商品名称 WHERE 条码 = 'x'")), QStringLiteral("4"));
}

void DatabaseTest::barcodesAreOptionalAndUnique() {
    Database db;
    QVERIFY(db.open(store_->target()));
    Catalogue catalogue(db);
    // No barcode and a barcode of only spaces both store NULL: 4 seeded + 2 = 6.
    QVERIFY(catalogue.add(QStringLiteral("无码商品"), QStringLiteral("1")));
    QVERIFY(catalogue.add(QStringLiteral("又一个无码商品"), QStringLiteral("2"), QStringLiteral("  ")));
    QVERIFY(catalogue.add(QStringLiteral("可乐"), QStringLiteral("3"), QStringLiteral("6901234567892")));
    QCOMPARE(store_->scalar(QStringLiteral("SELECT count(*) FROM 商品名称 WHERE 条码 IS NULL")), QStringLiteral("6"));
    // A barcode already in use is refused, and the problem text names it.
    QVERIFY(!catalogue.add(QStringLiteral("雪碧"), QStringLiteral("3"), QStringLiteral("6901234567892")));
    QVERIFY2(db.problem().contains(QStringLiteral("条码“6901234567892”")), qPrintable(db.problem()));
    // sprite holds the ID of 无码商品, which is about to be renamed 雪碧.
    const qint64 sprite = db.query(QStringLiteral("SELECT ID FROM 商品名称 WHERE 名称 = '无码商品'")).integer(QStringLiteral("ID"));
    // change refuses a barcode that is already taken, just as add does.
    QVERIFY(!catalogue.change(sprite, QStringLiteral("雪碧"), QStringLiteral("3"), QStringLiteral("6901234567892")));
    QVERIFY2(db.problem().contains(QStringLiteral("条码“6901234567892”")), qPrintable(db.problem()));
    QVERIFY(catalogue.change(sprite, QStringLiteral("雪碧"), QStringLiteral("3"), QStringLiteral("6901234567885")));
    std::optional<Product> found;
    QVERIFY(catalogue.findByBarcode(QStringLiteral("6901234567885"), found));
    QCOMPARE(found.value().name, QStringLiteral("雪碧"));
    // An unknown barcode is a successful lookup that leaves found empty.
    QVERIFY(catalogue.findByBarcode(QStringLiteral("0000000000000"), found));
    QVERIFY(!found);
}

// This test builds widgets, so it uses QTEST_MAIN, which creates a full application object.
QTEST_MAIN(DatabaseTest)
#include "tst_database.moc"
