/*
 * Tests the import of an old database, which uses the fake prompts to ask for confirmation, an old
 * file and a backup name. It then runs a helper program to read the file, and the data may be
 * replaced only after the whole import succeeded. init copies the fixture into a temporary folder
 * under a name with spaces and opens the till database. It also adds a product whose name holds an
 * apostrophe, which later tells old data from imported data. The tests cover a successful local
 * and server import, a table of early stops and failures that must change nothing, and a hanging
 * helper that is stopped. The helper can be swapped for a shell script to fake a crashing or
 * hanging reader.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "FileBytes.h"
#include "FakePlatform.h"
#include "JournalHolder.h"
#include "TestDataDir.h"
#include "TestStore.h"
#include "records/LegacyDataImport.h"
#include "legacy/AccessImportJob.h"
#include "store/Database.h"

namespace {

const QString fixture = QStringLiteral(KORVANE_FIXTURES "/legacy-RX.mdb");
const QString question = QStringLiteral("导入旧版数据将替换现有的全部数据，现有数据会先备份。是否继续？");
// A helper process reads the file; waiting for it has a generous bound, not a speed goal.
constexpr int helperWait = 60000;

// Lists everything in a folder, hidden and system files included, but drops the -wal and -shm
// files SQLite keeps beside an open RX.mdb. The comparisons therefore do not depend on whether a
// connection is still open.
QStringList entries(const QString& dir) {
    QStringList names =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeAll(QStringLiteral("RX.mdb-wal"));
    names.removeAll(QStringLiteral("RX.mdb-shm"));
    return names;
}

}  // namespace

class LegacyDataImportTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void importReplacesTheDataAfterABackup();
    void importIntoTheServerAfterABackup();
    void nothingChangesUntilTheImportIsWhole_data();
    void nothingChangesUntilTheImportIsWhole();
    void hangingReaderIsStopped();

private:
    FakePlatform platform_;
    std::unique_ptr<TestDataDir> data_;
    std::unique_ptr<QTemporaryDir> stick_;  // where the old file and the backup go
    std::unique_ptr<Database> db_;
    std::unique_ptr<QWidget> owner_;
    QString accessPath_;
};

void LegacyDataImportTest::init() {
    platform_.prompts.reset();
    // Restores the real helper so a script set by one data row does not carry into the next test.
    platform_.programs.helperProgram = QStringLiteral(KORVANE_BINARY);
    platform_.programs.helperArguments.clear();
    data_ = std::make_unique<TestDataDir>();
    stick_ = std::make_unique<QTemporaryDir>();
    QVERIFY(data_->isValid() && stick_->isValid());
    accessPath_ = stick_->filePath(QStringLiteral("旧 收银 数据.mdb"));
    QVERIFY(QFile::copy(fixture, accessPath_));
    db_ = std::make_unique<Database>();
    QVERIFY(db_->open(data_->databasePath()));
    // This row marks data that existed before the import: it must end up in the backup and be gone
    // from the live data.
    QVERIFY(db_->execute(QStringLiteral("INSERT INTO 商品名称 (名称, 单价) VALUES (?, ?)"),
                         {QStringLiteral("O'Brien 的茶"), QStringLiteral("8.50")}));
    // The import objects are created with new and this widget as parent, so resetting it in
    // cleanup deletes them.
    owner_ = std::make_unique<QWidget>();
    owner_->show();
}

void LegacyDataImportTest::cleanup() {
    VERIFY_PROMPTS_SETTLED(platform_.prompts);
    owner_.reset();
    db_.reset();
    data_.reset();
    stick_.reset();
}

void LegacyDataImportTest::importReplacesTheDataAfterABackup() {
    const QString backup = stick_->filePath(QStringLiteral("备份 一"));
    // A second connection writes to the live file and keeps its journal. The integrity check and
    // the product count of 8 later show that this journal was not applied over the imported file.
    JournalHolder other(data_->databasePath());
    QVERIFY(other.written());
    auto* import = new LegacyDataImport(platform_, *db_, owner_.get());
    QSignalSpy replaced(import, &LegacyDataImport::dataReplaced);
    platform_.prompts.expect(question, MessageAnswer::Yes);
    platform_.prompts.expectOpenFile(accessPath_);
    platform_.prompts.expectSaveFile(backup);
    // The counts come from the fixture. The backup name was chosen without an extension, so the
    // message shows it with .mdb added, in native separators.
    platform_.prompts.expect(
        QStringLiteral(
            "导入完成\n销售记录：120 条\n销售详情：315 条\n商品：8 个\n用户：3 个\n客户：5 个\n付款方式：6 种"
            "\n原有数据已备份到“%1.mdb”。\n程序将重新启动。")
            .arg(QDir::toNativeSeparators(backup)));
    import->start();
    QCOMPARE(platform_.prompts.shown().first().message.title, QStringLiteral("提示"));
    // dataReplaced fires only once the helper has finished and the data are replaced; helperWait
    // bounds the wait.
    QTRY_COMPARE_WITH_TIMEOUT(replaced.count(), 1, helperWait);
    // Closed only after the replacement, so the reads below see the final files.
    other.close();

    // The old data are in the backup, the old file's in RX.mdb; the old file is only read.
    QCOMPARE(readAll(accessPath_), readAll(fixture));
    Database saved(QStringLiteral("backup"));
    QVERIFY(saved.open(backup + QStringLiteral(".mdb")));
    QCOMPARE(saved
                 .query(QStringLiteral("SELECT 单价 FROM 商品名称 WHERE 名称 = ?"),
                        {QStringLiteral("O'Brien 的茶")})
                 .text(QStringLiteral("单价")),
             QStringLiteral("8.50"));
    saved.close();
    // The import closed the till's own database, unlike the server case below, where it stays
    // open.
    QVERIFY(!db_->isOpen());
    QCOMPARE(data_->scalar(QStringLiteral("SELECT count(*) FROM 销售记录")), QStringLiteral("120"));
    QCOMPARE(data_->scalar(QStringLiteral("SELECT count(*) FROM 商品名称 WHERE 名称 = 'O''Brien 的茶'")),
             QStringLiteral("0"));
    // The new file is the imported database, whole; the old journal is gone with the old file.
    QCOMPARE(data_->scalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    QCOMPARE(data_->scalar(QStringLiteral("SELECT count(*) FROM 商品名称")), QStringLiteral("8"));
    QCOMPARE(entries(data_->path()), QStringList{QStringLiteral("RX.mdb")});
}

void LegacyDataImportTest::importIntoTheServerAfterABackup() {
    // The same flow against a server store: the server receives the imported rows, and its earlier
    // rows go to a local backup file.
    TestStore server(true);
    KORVANE_REQUIRE_SERVER(server.isValid());
    Database shop(QStringLiteral("server till"));
    QVERIFY(shop.open(server.target()));
    QVERIFY(shop.execute(QStringLiteral("INSERT INTO 商品名称 (名称, 单价) VALUES (?, ?)"),
                         {QStringLiteral("O'Brien 的茶"), QStringLiteral("8.50")}));
    // The name already ends in .mdb and is opened as given below, so no second extension is added
    // here.
    const QString backup = stick_->filePath(QStringLiteral("服务器备份.mdb"));
    auto* import = new LegacyDataImport(platform_, shop, owner_.get());
    QSignalSpy replaced(import, &LegacyDataImport::dataReplaced);
    platform_.prompts.expect(question, MessageAnswer::Yes);
    platform_.prompts.expectOpenFile(accessPath_);
    platform_.prompts.expectSaveFile(backup);
    platform_.prompts.expectStartingWith(QStringLiteral("导入完成\n销售记录：120 条"));
    import->start();
    QTRY_COMPARE_WITH_TIMEOUT(replaced.count(), 1, helperWait);
    // The server holds the old program's rows; its own rows are in the backup file.
    QCOMPARE(server.scalar(QStringLiteral("SELECT count(*) FROM 销售记录")), QStringLiteral("120"));
    QCOMPARE(server.scalar(QStringLiteral("SELECT count(*) FROM 销售详情")), QStringLiteral("315"));
    QCOMPARE(server.scalar(QStringLiteral("SELECT count(*) FROM 商品名称 WHERE 名称 = 'O''Brien 的茶'")), QStringLiteral("0"));
    Database saved(QStringLiteral("backup"));
    QVERIFY(saved.open(backup));
    QCOMPARE(saved.query(QStringLiteral("SELECT 单价 FROM 商品名称 WHERE 名称 = ?"), {QStringLiteral("O'Brien 的茶")})
                 .text(QStringLiteral("单价")),
             QStringLiteral("8.50"));
    // The till's folder gained nothing; the server stays open and in use.
    QCOMPARE(entries(data_->path()), QStringList{QStringLiteral("RX.mdb")});
    QVERIFY(shop.isOpen());
}

// Each row is one way the import stops before replacing anything. An empty accessBytes means the
// open dialog was cancelled, an empty backupName means the save dialog was cancelled, and messages
// lists what must be shown, in addition to the confirmation.
void LegacyDataImportTest::nothingChangesUntilTheImportIsWhole_data() {
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QByteArray>("accessBytes");  // empty: the open dialog is cancelled
    QTest::addColumn<QString>("backupName");      // empty: the save dialog is cancelled
    QTest::addColumn<QString>("helper");          // a shell script standing in for the helper
    QTest::addColumn<QStringList>("messages");
    const QByteArray f = readAll(fixture);
    QTest::newRow("answer No") << false << f << "b.mdb"
                               << "" << QStringList{};
    QTest::newRow("no old file chosen") << true << QByteArray() << "b.mdb"
                                        << "" << QStringList{};
    QTest::newRow("backup dialog cancelled") << true << f << ""
                                             << "" << QStringList{};
    QTest::newRow("backup over the old file")
        << true << f << "旧 收银 数据.mdb"
        << "" << QStringList{QStringLiteral("备份文件不能覆盖要导入的旧版数据库，请另选备份文件名。")};
    // One third of the fixture's bytes stands for an old file cut short.
    QTest::newRow("truncated old file")
        << true << f.left(f.size() / 3) << "b.mdb"
        << ""
        << QStringList{QStringLiteral(
               "导入旧版数据失败：旧数据库文件已损坏或不完整，无法导入。\n现有数据没有改动。")};
    QTest::newRow("not an Access file")
        << true << QByteArray("just some notes\n") << "b.mdb"
        << ""
        << QStringList{QStringLiteral(
               "导入旧版数据失败：这个文件不是 Access 数据库，无法导入。\n现有数据没有改动。")};
    // The shell sends itself SIGSEGV, so the helper ends by a crash signal instead of an exit
    // code.
    QTest::newRow("reader crashes")
        << true << f << "b.mdb"
        << "kill -SEGV $$"
        << QStringList{QStringLiteral(
               "导入旧版数据失败：读取旧数据库时出错（文件可能已损坏），无法导入。\n现有数据没有改动。")};
    QTest::newRow("backup folder missing")
        << true << f << "no such folder/b.mdb"
        << "" << QStringList{QStringLiteral("备份失败！现有数据没有改动，也没有导入。\n文件夹不存在。")};
}

void LegacyDataImportTest::nothingChangesUntilTheImportIsWhole() {
    QFETCH(bool, confirm);
    QFETCH(QByteArray, accessBytes);
    QFETCH(QString, backupName);
    QFETCH(QString, helper);
    QFETCH(QStringList, messages);
    // With sh -c, the argument after the script becomes $0, so the arguments the import appends
    // start at $1.
    if (!helper.isEmpty()) {
        platform_.programs.helperProgram = QStringLiteral("/bin/sh");
        platform_.programs.helperArguments = {QStringLiteral("-c"), helper, QStringLiteral("sh")};
    }
    // The open dialog is expected only when a file is chosen; the row's bytes replace the copied
    // fixture first.
    if (!accessBytes.isEmpty()) {
        QVERIFY(writeAll(accessPath_, accessBytes));
        platform_.prompts.expectOpenFile(accessPath_);
    }
    if (!backupName.isEmpty()) platform_.prompts.expectSaveFile(stick_->filePath(backupName));
    platform_.prompts.expect(question, confirm ? MessageAnswer::Yes : MessageAnswer::No);
    for (const QString& m : messages) platform_.prompts.expect(m);
    // Taken before the run, so a backup or scratch file left in the folder would show as a
    // difference.
    const QStringList stickBefore = entries(stick_->path());

    auto* import = new LegacyDataImport(platform_, *db_, owner_.get());
    QSignalSpy replaced(import, &LegacyDataImport::dataReplaced);
    import->start();
    // Done when every expected prompt was used and the import has stopped.
    QTRY_VERIFY_WITH_TIMEOUT(platform_.prompts.pending().isEmpty() && !import->isRunning(), helperWait);
    // With confirmation, the open dialog is always asked, and the save dialog only after a file
    // was chosen. For example, answer No gives 0 requests, no old file chosen gives 1, and backup
    // dialog cancelled gives 2.
    QCOMPARE(platform_.prompts.fileRequests().size(),
             (confirm ? 1 : 0) + (confirm && !accessBytes.isEmpty() ? 1 : 0));
    QCOMPARE(replaced.count(), 0);

    // The data stay as they were and in use; the old file and the backup folder are untouched.
    QVERIFY(db_->isOpen());
    QCOMPARE(db_->query(QStringLiteral("SELECT 单价 FROM 商品名称 WHERE 名称 = ?"),
                        {QStringLiteral("O'Brien 的茶")})
                 .text(QStringLiteral("单价")),
             QStringLiteral("8.50"));
    QCOMPARE(entries(data_->path()), QStringList{QStringLiteral("RX.mdb")});
    QCOMPARE(entries(stick_->path()), stickBefore);
    if (!accessBytes.isEmpty()) QCOMPARE(readAll(accessPath_), accessBytes);
}

// The helper writes to the third argument the import passes, then sleeps far beyond the time
// limit.
void LegacyDataImportTest::hangingReaderIsStopped() {
    // The helper writes a scratch file, then never ends.
    platform_.programs.helperProgram = QStringLiteral("/bin/sh");
    platform_.programs.helperArguments = {
        QStringLiteral("-c"), QStringLiteral("echo x > \"$3\"; exec sleep 600"), QStringLiteral("sh")};
    platform_.prompts.expect(question, MessageAnswer::Yes);
    platform_.prompts.expectOpenFile(accessPath_);
    platform_.prompts.expectSaveFile(stick_->filePath(QStringLiteral("b.mdb")));
    platform_.prompts.expect(QStringLiteral(
        "导入旧版数据失败：读取旧数据库的时间过长（文件可能已损坏），已停止，无法导入。\n现有数据没有改动。"));
    const QStringList stickBefore = entries(stick_->path());

    auto* import = new LegacyDataImport(platform_, *db_, owner_.get());
    QSignalSpy replaced(import, &LegacyDataImport::dataReplaced);
    import->start();
    // The job is a child of the import and is already running when start returns.
    auto* job = import->findChild<AccessImportJob*>();
    QVERIFY(job && job->isRunning());
    // The default limit is at least a minute; it is cut to 300 ms so the test does not wait it
    // out.
    QVERIFY(job->timeLimit() >= std::chrono::minutes(1));
    job->setTimeLimit(std::chrono::milliseconds(300));
    QTRY_VERIFY_WITH_TIMEOUT(!import->isRunning(), helperWait);
    QVERIFY(platform_.prompts.pending().isEmpty());
    QCOMPARE(replaced.count(), 0);
    QVERIFY(db_->isOpen());
    QCOMPARE(entries(data_->path()), QStringList{QStringLiteral("RX.mdb")});
    // Neither folder may keep anything new after the helper is stopped, and the old file is
    // unchanged.
    QCOMPARE(entries(stick_->path()), stickBefore);
    QCOMPARE(readAll(accessPath_), readAll(fixture));
}

QTEST_MAIN(LegacyDataImportTest)
#include "tst_legacydataimport.moc"
