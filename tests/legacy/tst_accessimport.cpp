/*
 * Checks the Access importer end to end against a fixture .mdb file. initTestCase imports the
 * fixture once into a temporary folder, and most slots then compare that import with what
 * mdb-export reads from the same file, or check the counts the importer returns, or reopen the
 * result through the store's own Database class. Other slots write damaged or patched copies of
 * fixtureBytes_ and check that failures leave source and target untouched, and that rows which
 * cannot be stored are reported. The date conversion and the OLE picture unwrapping are tested
 * directly with data tables.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <limits>

#include "FileBytes.h"
#include "legacy/AccessDate.h"
#include "legacy/AccessImporter.h"
#include "store/BlankDatabase.h"
#include "store/Database.h"
#include "store/NumberRules.h"
#include "legacy/OlePicture.h"
#include "store/TextRules.h"

namespace {

// The path comes from a build-time define. Every slot may read this file, but none may write it:
// fixtureKeepsEveryRowAndValue checks that its bytes never change.
const QString fixture = QStringLiteral(KORVANE_FIXTURES "/legacy-RX.mdb");

using Rows = QList<QStringList>;

// A table as mdb-export writes it: the header row, then every row ordered by ID; NULL and the
// empty text both read as "", OLE Objects as upper-case hex.
Rows exported(const QString& file, const QString& table) {
    QProcess p;
    // The control characters 0x1f and 0x1e separate fields and rows, so texts that hold commas,
    // quotes or line breaks still split cleanly. The -T format is the same text form the importer
    // stores dates in.
    p.start(QStringLiteral("mdb-export"), {QStringLiteral("-Q"), QStringLiteral("-d"), QStringLiteral("\x1f"), QStringLiteral("-R"),
                                           QStringLiteral("\x1e"), QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"),
                                           QStringLiteral("-b"), QStringLiteral("hex"), file, table});
    // A timeout after 60 s or a non-zero exit gives an empty list, which the caller reports as
    // "mdb-export gave nothing".
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    Rows rows;
    // SkipEmptyParts drops the empty piece after the final row separator.
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QChar(0x1e), Qt::SkipEmptyParts))
        rows << line.split(QChar(0x1f));
    // Sorting starts at the second row, so the header stays first. IDs compare as numbers, so 10
    // follows 9, the same order that ORDER BY ID gives in stored().
    std::sort(rows.begin() + 1, rows.end(), [](const QStringList& a, const QStringList& b) { return a[0].toLongLong() < b[0].toLongLong(); });
    return rows;
}

// The same table read back from a Korvane database, columns named by the header given.
Rows stored(const QString& file, const QString& table, const QStringList& header) {
    // The header is copied in as row 0, so both Rows line up index for index.
    Rows rows{header};
    const QString name = QStringLiteral("tst-accessimport-read");
    {
        // A named connection leaves the default connection alone. The inner block destroys db and
        // its queries before removeDatabase, which Qt requires for a connection that is no longer
        // in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            // The table name is put into the text because SQL cannot bind identifiers. It only
            // ever comes from the fixed table list.
            q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table));
            while (q.next()) {
                QStringList row;
                for (const QString& column : header) {
                    // Columns are looked up by name, so the SQLite column order does not need to
                    // match the Access order.
                    const QVariant v = q.value(q.record().indexOf(column));
                    // Blobs become upper-case hex, as with mdb-export -b hex. A NULL reads as "",
                    // which is also how mdb-export writes it.
                    row << (v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex().toUpper())
                                                                 : v.toString());
                }
                rows << row;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// Returns the first column of the first row as text. It returns "" when the file won't open, the
// query fails or no row matches.
QString scalar(const QString& file, const QString& sql) {
    const QString name = QStringLiteral("tst-accessimport-scalar");
    QString out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next()) out = q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

// Overwrites the bytes right after the only occurrence of `marker` in `file`.
bool patchAfter(QByteArray& file, const QByteArray& marker, const QByteArray& bytes) {
    const qsizetype at = file.indexOf(marker);
    // Refuses a marker that is missing or appears twice, so a patch can never land in the wrong
    // row.
    if (at < 0 || file.indexOf(marker, at + 1) >= 0) return false;
    // Overwrites exactly bytes.size() bytes, so the file keeps its length and every page stays at
    // its offset.
    file.replace(at + marker.size(), bytes.size(), bytes);
    return true;
}

QByteArray le32(qint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray leDouble(double v) {
    QByteArray b(8, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A text as the file stores it uncompressed: UTF-16 little-endian.
QByteArray utf16(const QString& text) {
    // QString::size counts UTF-16 code units, so "折后" gives 4 bytes, the length replaced in
    // rowsThatCannotBeStoredAreReportedAndKept.
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// A fixed-column row start in a Jet 4 data page: column count, then the ID.
QByteArray rowStart(quint16 columns, qint32 id) {
    // Gives 6 bytes: 2 for the column count, then 4 for the ID. For example, rowStart(7, 401) is
    // the marker for receipt 401.
    QByteArray b(2, '\0');
    qToLittleEndian(columns, b.data());
    return b + le32(id);
}

// Hidden and system files are listed too, so a leftover temporary or journal file changes the
// list.
QStringList filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System); }

}  // namespace

class AccessImportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void fixtureKeepsEveryRowAndValue_data();
    void fixtureKeepsEveryRowAndValue();
    void fixtureCountsUsersAndSales();
    void resultWorksAsOurOwnDatabase();
    void textsStayUtf8WhateverTheEnvironment();

    void unusableFilesChangeNothing_data();
    void unusableFilesChangeNothing();
    void importingOntoTheSourceIsRefused();
    void rowsThatCannotBeStoredAreReportedAndKept();
    void fileWithoutAnAdministratorGetsOne();

    void accessDates_data();
    void accessDates();
    void picturesInsideOleWrappers_data();
    void picturesInsideOleWrappers();

private:
    // dir_ lives for the whole run and holds imported_, the import made once by initTestCase.
    // fixtureBytes_ is the base for every patched copy.
    QTemporaryDir dir_;
    QString imported_;
    AccessImportResult result_;
    QByteArray fixtureBytes_;
};

void AccessImportTest::initTestCase() {
    // Read before the import, so later slots can prove that the importer never wrote to the
    // fixture.
    fixtureBytes_ = readAll(fixture);
    QVERIFY(!fixtureBytes_.isEmpty());
    QVERIFY(dir_.isValid());
    imported_ = dir_.filePath(QStringLiteral("RX.mdb"));
    // Every slot that reads imported_ or result_ depends on this import having succeeded.
    result_ = importAccessDatabase(fixture, imported_);
    QVERIFY2(result_.ok, qPrintable(result_.error));
}

void AccessImportTest::fixtureKeepsEveryRowAndValue_data() {
    QTest::addColumn<QString>("table");
    for (const char* t : {"客户资料", "付款方式", "商品名称", "用户登录", "销售记录", "销售详情", "配置文件"})
        QTest::newRow(t) << QString::fromUtf8(t);
}

void AccessImportTest::fixtureKeepsEveryRowAndValue() {
    QFETCH(QString, table);
    const Rows expected = exported(fixture, table);
    // One row or fewer means only a header or nothing at all: either mdbtools is missing or the
    // table is empty.
    QVERIFY2(expected.size() > 1, "mdb-export (package mdbtools) gave nothing");
    const Rows actual = stored(imported_, table, expected.first());
    // Sizes are compared first, so a dropped row shows up as a count mismatch rather than as a
    // shifted comparison.
    QCOMPARE(actual.size(), expected.size());
    for (int i = 1; i < expected.size(); ++i) QCOMPARE(actual[i], expected[i]);
    // Where the file had empty texts the new file has NULL, never the refused ''.
    QCOMPARE(readAll(fixture), fixtureBytes_);
}

void AccessImportTest::fixtureCountsUsersAndSales() {
    QCOMPARE(result_.sales, 120);
    QCOMPARE(result_.lines, 315);
    QCOMPARE(result_.products, 8);
    QCOMPARE(result_.users, 3);
    QCOMPARE(result_.customers, 5);
    QCOMPARE(result_.paymentMethods, 6);
    QCOMPARE(result_.problems, QStringList());
    // With no problems, no report is written, neither in the result nor beside the target.
    QVERIFY(result_.reportPath.isEmpty());
    QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("导入报告.txt"))));

    // IDs keep the file's own values (401 to 520) rather than being numbered from 1.
    QCOMPARE(scalar(imported_, QStringLiteral("SELECT min(ID) || '-' || max(ID) FROM 销售记录")), QStringLiteral("401-520"));
    QCOMPARE(scalar(imported_, QStringLiteral("SELECT min(销售票号) || '-' || max(销售票号) FROM 销售记录")),
             QStringLiteral("1608180000001-1609110000120"));
    const QString name = QStringLiteral("tst-sum");
    double total = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(imported_);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT 金额 FROM 销售记录")));
        while (q.next()) total += numberOf(q.value(0).toString());
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    QCOMPARE(moneyText(total), QStringLiteral("41079.00"));
    QCOMPARE(scalar(imported_, QStringLiteral("SELECT min(ID) || '-' || max(ID) FROM 商品名称")), QStringLiteral("23-30"));
    // Gaps in the IDs survive the import.
    QCOMPARE(scalar(imported_, QStringLiteral("SELECT group_concat(ID) FROM (SELECT ID FROM 付款方式 ORDER BY ID)")),
             QStringLiteral("1,3,9,10,12,13"));
    QCOMPARE(scalar(imported_, QStringLiteral("SELECT 销售时间 FROM 销售记录 WHERE ID = 401")), QStringLiteral("2016-08-18 20:55:36"));
    // The one empty phone number becomes NULL.
    QCOMPARE(scalar(imported_, QStringLiteral("SELECT count(*) FROM 客户资料 WHERE 电话 IS NULL")), QStringLiteral("1"));

    const QList<QPair<QString, QString>> users{{QStringLiteral("admin"), QString()},
                                               {QStringLiteral("张三"), QStringLiteral("123456")},
                                               {QStringLiteral("李店长"), QStringLiteral("店长2016")}};
    for (const auto& [user, password] : users) {
        const QString digest = scalar(imported_, QStringLiteral("SELECT 密码 FROM 用户登录 WHERE 用户名 = '%1'").arg(user));
        // Passwords are stored as digests, and the empty password is hashed too. Quoting the names
        // with '%1' works because none of them contains a quote.
        QCOMPARE(digest, passwordDigest(password));
    }
    QCOMPARE(scalar(imported_, QStringLiteral("SELECT 权限 FROM 用户登录 WHERE 用户名 = '张三'")), QStringLiteral("普通用户"));
    // The logo is stored as the bare picture, so it starts with the JPEG start bytes also used in
    // picturesInsideOleWrappers_data.
    QCOMPARE(scalar(imported_, QStringLiteral("SELECT hex(substr(logo, 1, 3)) FROM 配置文件")), QStringLiteral("FFD8FF"));
}

void AccessImportTest::resultWorksAsOurOwnDatabase() {
    // This slot writes to the database, so it imports into its own folder rather than using
    // imported_.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RX.mdb"));
    QVERIFY(importAccessDatabase(fixture, path).ok);
    // The imported file must not be readable by the group or by others.
    QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    Database db;
    QVERIFY2(db.open(path), qPrintable(db.lastError()));
    // The counters continue after the file's own: customer 7 was handed out and deleted.
    QVERIFY(db.execute(QStringLiteral("INSERT INTO 客户资料 (姓名, 电话) VALUES (?, ?)"), {QStringLiteral("新客户"), QStringLiteral("1")}));
    QCOMPARE(db.lastInsertId(), 8);
    QVERIFY(db.execute(QStringLiteral("INSERT INTO 销售记录 (销售票号, 数量, 金额, 收银员) VALUES ('1', '1', '1.00', 'admin')")));
    // Sales end at 520, so the next one gets 521.
    QCOMPARE(db.lastInsertId(), 521);
    QVERIFY(db.execute(QStringLiteral("INSERT INTO 销售详情 (关联, 名称) VALUES (521, 'x')")));
    // 795 is not 316: the counter continues from the file's own counter, not from the 315 stored
    // rows.
    QCOMPARE(db.lastInsertId(), 795);
    QVERIFY(db.execute(QStringLiteral("DELETE FROM 销售记录 WHERE ID = 401")));
    // Deleting a sale also removes its lines.
    QCOMPARE(db.query(QStringLiteral("SELECT count(*) AS n FROM 销售详情 WHERE 关联 = 401")).integer(QStringLiteral("n")), 0);
    RecordSet sale = db.query(QStringLiteral("SELECT * FROM 销售记录 WHERE 销售票号 = ?"), {QStringLiteral("1609110000120")});
    QVERIFY(!sale.isPastLast());
    // The last ticket number belongs to ID 520, matching the range checked in
    // fixtureCountsUsersAndSales.
    QCOMPARE(sale.integer(QStringLiteral("ID")), 520);
}

void AccessImportTest::textsStayUtf8WhateverTheEnvironment() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RX.mdb"));
    // MDBICONV is set to another charset to show the importer ignores it. It is unset before the
    // QVERIFY, so a failure cannot leave it set for later slots.
    qputenv("MDBICONV", "GB18030");
    const AccessImportResult result = importAccessDatabase(fixture, path);
    qunsetenv("MDBICONV");
    QVERIFY(result.ok);
    QCOMPARE(scalar(path, QStringLiteral("SELECT 用户名 FROM 用户登录 WHERE ID = 15")), QStringLiteral("李店长"));
}

void AccessImportTest::unusableFilesChangeNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("errorPart");
    const QByteArray f = readAll(fixture);
    // The number of whole 4096-byte pages in the fixture.
    const qsizetype pages = f.size() / 4096;
    // The error must name the file as not Access ("不是 Access") for the first two rows and as
    // damaged ("损坏") for the cut or overwritten ones.
    QTest::newRow("empty") << QByteArray() << QStringLiteral("不是 Access");
    QTest::newRow("not Access") << QByteArray("SQLite format 3\0", 16) + QByteArray(8192, 'x') << QStringLiteral("不是 Access");
    QTest::newRow("first page only") << f.left(4096) << QStringLiteral("损坏");
    QTest::newRow("cut inside a page") << f.left(f.size() - 1000) << QStringLiteral("损坏");
    // Integer division keeps the cut on a page boundary. For example, 90 pages give 90*2/3 = 60
    // pages, or 245760 bytes.
    QTest::newRow("last third missing") << f.left(pages * 2 / 3 * 4096) << QStringLiteral("损坏");
    QTest::newRow("last page missing") << f.left(f.size() - 4096) << QStringLiteral("损坏");
    QByteArray zeroed = f;
    zeroed.replace(37 * 4096, 2 * 4096, QByteArray(2 * 4096, '\0'));  // the receipts' data
    QTest::newRow("pages zeroed") << zeroed << QStringLiteral("损坏");
    QByteArray catalog = f;
    catalog.replace(2 * 4096, 4096, QByteArray(4096, '\xA5'));  // the catalog's definition
    QTest::newRow("catalog overwritten") << catalog << QStringLiteral("损坏");
    QByteArray jet3 = f;
    // Setting byte 0x14 to 0 must make the importer refuse the file as Jet 3.
    jet3[0x14] = 0;
    QTest::newRow("Jet 3") << jet3 << QStringLiteral("Jet 3");
    QByteArray accdb = f;
    accdb.replace(4, 16, QByteArray("Standard ACE DB\0", 16));
    accdb[0x14] = 2;
    QTest::newRow("accdb") << accdb << QStringLiteral(".accdb");
}

void AccessImportTest::unusableFilesChangeNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, errorPart);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("RX.access.mdb"));
    const QString target = dir.filePath(QStringLiteral("RX.mdb"));
    QVERIFY(writeAll(source, bytes));
    // The target starts as a blank database, so the test can show that a failed import leaves an
    // existing target byte for byte as it was.
    QVERIFY(writeBlankDatabase(target));
    const QByteArray before = readAll(target);
    // Taken before the import, so any leftover temporary file makes the final comparison fail.
    const QStringList files = filesIn(dir.path());

    const AccessImportResult result = importAccessDatabase(source, target);
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(errorPart), qPrintable(result.error));
    QCOMPARE(readAll(source), bytes);
    QCOMPARE(readAll(target), before);
    QCOMPARE(filesIn(dir.path()), files);
}

void AccessImportTest::importingOntoTheSourceIsRefused() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RX.mdb"));
    QVERIFY(writeAll(path, fixtureBytes_));
    // The same path as source and target must be refused before anything is written. Afterwards
    // the folder holds nothing but the original file.
    const AccessImportResult result = importAccessDatabase(path, path);
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(readAll(path), fixtureBytes_);
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("RX.mdb")});
}

void AccessImportTest::rowsThatCannotBeStoredAreReportedAndKept() {
    QByteArray bytes = fixtureBytes_;
    // Line 480 names receipt 999, which does not exist.
    QVERIFY(patchAfter(bytes, rowStart(8, 480), le32(999)));
    // Receipt 401 just before 1899-12-30, 402 a hair before midnight, 403 after year 9999.
    QVERIFY(patchAfter(bytes, rowStart(7, 401), leDouble(-1.5)));
    // This is within a second of midnight, so it rounds up to 2016-08-20 00:00:00.
    QVERIFY(patchAfter(bytes, rowStart(7, 402), leDouble(42601.9999999)));
    // Three million days is past year 9999, so receipt 403 cannot be stored.
    QVERIFY(patchAfter(bytes, rowStart(7, 403), leDouble(3.0e6)));
    // The lines' column 折后 renamed to a column the schema does not have.
    const qsizetype at = bytes.indexOf(utf16(QStringLiteral("折后")));
    // The name must appear exactly once. The new name has the same 4 bytes, so the file layout
    // does not move.
    QVERIFY(at > 0 && bytes.indexOf(utf16(QStringLiteral("折后")), at + 1) < 0);
    bytes.replace(at, 4, utf16(QStringLiteral("折X")));

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("old.mdb"));
    const QString target = dir.filePath(QStringLiteral("RX.mdb"));
    QVERIFY(writeAll(source, bytes));
    const AccessImportResult result = importAccessDatabase(source, target);
    QVERIFY2(result.ok, qPrintable(result.error));

    // Counted in the unpatched import. These lines are dropped along with receipt 403.
    const int linesOf403 = scalar(imported_, QStringLiteral("SELECT count(*) FROM 销售详情 WHERE 关联 = 403")).toInt();
    QVERIFY(linesOf403 > 0);
    QCOMPARE(result.sales, 119);
    QCOMPARE(result.lines, 315 - 1 - linesOf403);
    QCOMPARE(scalar(target, QStringLiteral("SELECT 销售时间 FROM 销售记录 WHERE ID = 401")), QStringLiteral("1899-12-29 12:00:00"));
    QCOMPARE(scalar(target, QStringLiteral("SELECT 销售时间 FROM 销售记录 WHERE ID = 402")), QStringLiteral("2016-08-20 00:00:00"));
    // The renamed column is not mapped, so 折后 stays NULL in every line.
    QCOMPARE(scalar(target, QStringLiteral("SELECT count(*) FROM 销售详情 WHERE 折后 IS NOT NULL")), QStringLiteral("0"));
    // The counter still ends at 520, because receipt 403 is not the highest ID.
    QCOMPARE(scalar(target, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = '销售记录'")), QStringLiteral("520"));

    const QString problems = result.problems.join(QLatin1Char('\n'));
    QVERIFY2(problems.contains(QStringLiteral("“折X”")), qPrintable(problems));
    QVERIFY2(problems.contains(QStringLiteral("表“销售详情” ID 480 未导入")), qPrintable(problems));
    QVERIFY2(problems.contains(QStringLiteral("表“销售记录” ID 403 未导入")), qPrintable(problems));
    QCOMPARE(result.problems.size(), 1 + 1 + 1 + linesOf403);

    // The report is written beside the target.
    QCOMPARE(result.reportPath, dir.filePath(QStringLiteral("导入报告.txt")));
    const QString report = QString::fromUtf8(readAll(result.reportPath));
    for (const QString& problem : result.problems) QVERIFY2(report.contains(problem), qPrintable(problem));
    // The rows not stored are in the report with their values.
    QVERIFY(report.contains(QStringLiteral("480\t999\t键盘\t1\t89.90\t89.90\t(空)\t 1.所购商品7日内凭购物小票调换\\r\\n")));
    QVERIFY(report.contains(QStringLiteral("403\t1609190000003")) || report.contains(QStringLiteral("403\t16")));
    // The source must be unchanged even after a partly failed import.
    QCOMPARE(readAll(source), bytes);
}

void AccessImportTest::fileWithoutAnAdministratorGetsOne() {
    QByteArray bytes = fixtureBytes_;
    // Both administrators of the file demoted, as the old program allowed.
    QCOMPARE(bytes.count(utf16(QStringLiteral("管理员"))), 2);
    // The replacement role has the same byte length, so every row keeps its size.
    bytes.replace(utf16(QStringLiteral("管理员")), utf16(QStringLiteral("收银员")));

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("old.mdb"));
    const QString target = dir.filePath(QStringLiteral("RX.mdb"));
    QVERIFY(writeAll(source, bytes));
    const AccessImportResult result = importAccessDatabase(source, target);
    QVERIFY2(result.ok, qPrintable(result.error));
    // All three users are still imported.
    QCOMPARE(result.users, 3);
    // "admin" is taken by a cashier now.
    QCOMPARE(scalar(target, QStringLiteral("SELECT 用户名 || ',' || 密码 FROM 用户登录 WHERE 权限 = '管理员'")),
             QStringLiteral("admin2,") + passwordDigest(QString()));
    QCOMPARE(scalar(target, QStringLiteral("SELECT 权限 FROM 用户登录 WHERE 用户名 = 'admin'")), QStringLiteral("收银员"));
    QCOMPARE(result.problems,
             QStringList{QStringLiteral("旧数据库中没有管理员，已添加管理员“admin2”（密码为空），请登录后设置密码")});
}

void AccessImportTest::accessDates_data() {
    QTest::addColumn<double>("days");
    QTest::addColumn<QString>("text");
    // Day 0 is 1899-12-30. The whole part counts days from there, and the fraction is the time of
    // day.
    QTest::newRow("day zero") << 0.0 << "1899-12-30 00:00:00";
    // 2 days after 1899-12-30 is 1900-01-01, and 0.5 of a day is noon.
    QTest::newRow("noon after") << 2.5 << "1900-01-01 12:00:00";
    // -1.25 splits into day -1 (1899-12-29) and a quarter of a day counted forward, which is
    // 06:00.
    QTest::newRow("before day zero counts the time forward") << -1.25 << "1899-12-29 06:00:00";
    QTest::newRow("rounds to the second") << 42600.871944444 << "2016-08-18 20:55:36";
    QTest::newRow("just before midnight is the next day") << 42600.9999999 << "2016-08-19 00:00:00";
    QTest::newRow("year 100") << -657434.0 << "0100-01-01 00:00:00";
    QTest::newRow("last second of 9999") << 2958465.999988 << "9999-12-31 23:59:59";
    // An empty text means the value is refused. This applies to years past 9999, to the far past,
    // to NaN and to infinity.
    QTest::newRow("year 10000") << 2958466.0 << QString();
    QTest::newRow("far past") << -1.0e7 << QString();
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << QString();
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << QString();
}

void AccessImportTest::accessDates() {
    QFETCH(double, days);
    QFETCH(QString, text);
    QCOMPARE(accessDateText(days), text);
}

void AccessImportTest::picturesInsideOleWrappers_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("picture");
    // These are synthetic pictures. Each has only the signature and end marks that pictureFromOle
    // needs to find its start and end.
    const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(40, 'j') + QByteArray("\xFF\xD9", 2);
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    png += QByteArray("\0\0\0\x0DIHDR", 8) + QByteArray(13, 'h') + QByteArray(4, 'c');
    // The PNG ends with the IEND chunk and its 4 CRC bytes, so the cut falls just after them.
    png += QByteArray("\0\0\0\0IEND", 8) + QByteArray("\xAE\x42\x60\x82", 4);
    QByteArray bmp("BM", 2);
    // The size field says 38, and the picture is 2 + 16 + 20 = 38 bytes long, so the cut at the
    // stated size drops the trailer.
    bmp += le32(38) + le32(0) + le32(26) + le32(12) + QByteArray(20, 'b');
    const QByteArray gif = QByteArray("GIF89a") + QByteArray(20, 'g');
    // The header holds a stray "BM" ahead of the picture, which the BMP row expects to be skipped.
    const QByteArray oleHeader = QByteArray("\x15\x1C\x2F\0\x02\0\0\0", 8) + QByteArray("Bitmap Image\0Paint.Picture\0BM\0", 31) +
                                 QByteArray(24, '\x01');
    const QByteArray oleTrailer = QByteArray(16, '\x02');
    QTest::newRow("raw JPEG") << jpeg << jpeg;
    // A JPEG has no length to cut at here, so the trailer stays in the expected picture.
    QTest::newRow("wrapped JPEG") << oleHeader + jpeg + oleTrailer << jpeg + oleTrailer;
    QTest::newRow("wrapped PNG cut at IEND") << oleHeader + png + oleTrailer << png;
    QTest::newRow("wrapped BMP cut at its size, stray BM skipped") << oleHeader + bmp + oleTrailer << bmp;
    // No trailer, so the GIF runs to the end of the value.
    QTest::newRow("wrapped GIF") << oleHeader + gif << gif;
    QTest::newRow("no picture") << oleHeader + oleTrailer << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void AccessImportTest::picturesInsideOleWrappers() {
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, picture);
    QCOMPARE(pictureFromOle(value), picture);
}

QTEST_GUILESS_MAIN(AccessImportTest)
#include "tst_accessimport.moc"
