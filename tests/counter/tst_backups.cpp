// The till's automatic backups: at every close and the first of each day, rotated, and a failure
// kept and said at the next start, on either engine.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "EveryRow.h"
#include "FakePlatform.h"
#include "FileBytes.h"
#include "PrivateCluster.h"
#include "ShopMorning.h"
#include "SmallDisk.h"
#include "TestStore.h"
#include "counter/AutomaticBackups.h"
#include "counter/MainWindow.h"
#include "platform/TillSettings.h"
#include "startup/StartupSequence.h"

namespace {

// The clock every test starts with, set again in init. A test that never moves it sees it in the
// failure time "2026-12-11 09:30:05" and in the copy name RX-2026-12-11-093005.mdb.
const QDateTime startTime(QDate(2026, 12, 11), QTime(9, 30, 5));

// Every file in a folder, hidden ones included.
QStringList entries(const QString& folder) {
    // Hidden files are listed too, so a dot-named half-written copy next to a finished one would
    // show up in the comparison. The list is sorted by name so it can be compared as a whole.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The bytes are not a database. The rotation checks look only at file names and times, so a
// placeholder stands in for an old copy.
void placeFile(const QString& path) { QVERIFY(writeAll(path, QByteArrayLiteral("not a database"))); }

}  // namespace

class BackupsTest : public QObject {
    Q_OBJECT
private slots:
    // Global data: every test function runs once for each engine row that TestStore::addEngines
    // adds.
    void initTestCase_data() { TestStore::addEngines(); }
    void init();
    void cleanup();

    void closeLeavesACopyWithEveryRow();
    void firstCopyOfEachDayAndRotation();
    void failedBackupIsKeptAndSaidAtNextStart_data();
    void failedBackupIsKeptAndSaidAtNextStart();
    void unreachableServerAtClose();
    void folderNamedInTheSettingsFile_data();
    void folderNamedInTheSettingsFile();

private:
    // The program started on the test's data; the counter opens at once (direct login as admin).
    std::unique_ptr<StartupSequence> start(const QString& folder);
    QString dataFolder() const { return store_->dir().path(); }
    // The backup folder used when the settings name none. folderNamedInTheSettingsFile checks that
    // it is never created when a folder is named.
    QString defaultFolder() const { return store_->dir().file(QStringLiteral("备份")); }

    // The fake clock and prompts outlive each StartupSequence. Several tests stop and start the
    // program again on them, and init resets both.
    FakePlatform platform_;
    std::unique_ptr<TestStore> store_;
};

// The prompts and clock are reset before the store is made, so nothing from the previous test or
// engine row leaks in.
void BackupsTest::init() {
    platform_.prompts.reset();
    platform_.time.set(startTime);
    KORVANE_INIT_TEST_STORE(store_);
    // Direct login as admin lets the counter open without the login window, so mainWindow() is set
    // as soon as start() returns.
    QVERIFY(store_->exec(QStringLiteral("UPDATE 配置文件 SET 直接登录 = '1', 用户登录 = 'admin'")));
    QString problem;
    // Only the server engine needs this. The till's settings file points the program at the
    // server; the local engine opens the database in the data folder.
    if (store_->isServer()) QVERIFY2(TillSettings(dataFolder()).setDatabaseUrl(store_->target(), &problem), qPrintable(problem));
}

// Prompts are checked while the store still exists. Then the store is dropped, so the next row
// starts from fresh data.
void BackupsTest::cleanup() {
    VERIFY_PROMPTS_SETTLED(platform_.prompts);
    store_.reset();
}

// Returns the sequence even when the start was refused. In that case mainWindow() is null, and
// folderNamedInTheSettingsFile relies on this.
std::unique_ptr<StartupSequence> BackupsTest::start(const QString& folder) {
    auto sequence = std::make_unique<StartupSequence>(platform_, folder);
    sequence->start();
    return sequence;
}

void BackupsTest::closeLeavesACopyWithEveryRow() {
    // The clock at close names the copy: 2026-12-13 18:30:00 becomes RX-2026-12-13-183000.mdb.
    platform_.time.set(QDateTime(QDate(2026, 12, 13), QTime(18, 30, 0)));
    auto sequence = start(dataFolder());
    MainWindow* main = sequence->mainWindow();
    QVERIFY(main);
    tradeOneMorning(sequence->database());
    // Captured before close, so the copy is compared with the data as it stood when the window
    // closed.
    const QStringList rows = everyRow(sequence->database());
    QSignalSpy finished(sequence.get(), &StartupSequence::finished);

    QVERIFY(main->close());
    // Close runs the backup and ends the sequence before returning, so the checks below need no
    // waiting.
    QCOMPARE(finished.count(), 1);
    // One whole copy under its final name, nothing half-written beside it.
    QCOMPARE(entries(defaultFolder()), QStringList{QStringLiteral("RX-2026-12-13-183000.mdb")});
    const QString copy = defaultFolder() + QStringLiteral("/RX-2026-12-13-183000.mdb");
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(copy).constData(), &info), 0);
    // Only the owner may read or write the copy.
    QCOMPARE(info.st_mode & 0777, 0600u);
    // A local Korvane database, on the server's till too, with every row.
    QCOMPARE(everyRow(copy), rows);
    // A successful backup leaves no failure recorded in the till's settings.
    QVERIFY(!TillSettings(dataFolder()).lastBackupFailure());
}

void BackupsTest::firstCopyOfEachDayAndRotation() {
    // Ten earlier copies, 12-01 to 12-10, one a day at 18:30:00, plus a file that is not a copy.
    // Rotation must leave that file alone.
    QVERIFY(QDir().mkpath(defaultFolder()));
    for (int day = 1; day <= 10; ++day)
        placeFile(defaultFolder() + QStringLiteral("/RX-2026-12-%1-183000.mdb").arg(day, 2, 10, QLatin1Char('0')));
    placeFile(defaultFolder() + QStringLiteral("/店主的笔记.txt"));
    // Half-written copies: one a killed run left two days ago, one another till is writing now.
    const QString stale = defaultFolder() + QStringLiteral("/.korvane-backup-Ab12Cd");
    const QString writing = defaultFolder() + QStringLiteral("/.korvane-backup-Ef34Gh");
    placeFile(stale);
    placeFile(writing);
    {
        QFile old(stale);
        QVERIFY(old.open(QIODevice::ReadWrite));
        // Backdated two days, this leftover counts as stale. The other keeps the current time and
        // must survive as a copy still being written.
        QVERIFY(old.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    }
    // Only names starting with RX- count, so the note file and the hidden temporaries are left out
    // of the rotation checks.
    const auto ours = [this] { return QDir(defaultFolder()).entryList({QStringLiteral("RX-*")}, QDir::Files, QDir::Name); };

    // At 09:00 on 12-13 backUpIfDue makes the day's first copy. Ten old copies plus the new one
    // make 11. Keeping 7 removes the four oldest, 12-01 to 12-04.
    platform_.time.set(QDateTime(QDate(2026, 12, 13), QTime(9, 0, 0)));
    auto sequence = start(dataFolder());
    QVERIFY(sequence->mainWindow());
    tradeOneMorning(sequence->database());
    auto* backups = sequence->mainWindow()->findChild<AutomaticBackups*>();
    QVERIFY(backups);
    backups->backUpIfDue();
    // Kept: the 7 latest days with a copy (12-05 … 12-10, 12-13); the week of 11-30 ends on 12-06.
    QCOMPARE(ours(), (QStringList{"RX-2026-12-05-183000.mdb", "RX-2026-12-06-183000.mdb", "RX-2026-12-07-183000.mdb",
                                  "RX-2026-12-08-183000.mdb", "RX-2026-12-09-183000.mdb", "RX-2026-12-10-183000.mdb",
                                  "RX-2026-12-13-090000.mdb"}));
    QCOMPARE(everyRow(defaultFolder() + QStringLiteral("/RX-2026-12-13-090000.mdb")), everyRow(sequence->database()));
    QVERIFY(!QFile::exists(stale));
    QVERIFY(QFile::exists(writing));

    // Once a day.
    platform_.time.set(QDateTime(QDate(2026, 12, 13), QTime(17, 0, 0)));
    // Later the same day there is no second copy, and the count stays 7.
    backups->backUpIfDue();
    QCOMPARE(ours().size(), 7);

    // Past midnight, the new day's first.
    platform_.time.set(QDateTime(QDate(2026, 12, 14), QTime(0, 0, 30)));
    // The first call after midnight adds RX-2026-12-14-000030.mdb. The oldest, 12-05, is then
    // dropped to stay at 7.
    backups->backUpIfDue();
    QCOMPARE(ours(), (QStringList{"RX-2026-12-06-183000.mdb", "RX-2026-12-07-183000.mdb", "RX-2026-12-08-183000.mdb",
                                  "RX-2026-12-09-183000.mdb", "RX-2026-12-10-183000.mdb", "RX-2026-12-13-090000.mdb",
                                  "RX-2026-12-14-000030.mdb"}));

    // Started again the same day: that day has its copy.
    sequence.reset();
    platform_.time.set(QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0)));
    sequence = start(dataFolder());
    QVERIFY(sequence->mainWindow());
    sequence->mainWindow()->findChild<AutomaticBackups*>()->backUpIfDue();
    // A fresh program on the same day makes no copy, because 12-14 already has one. The owner's
    // note is still there after three rotations.
    QCOMPARE(ours().size(), 7);
    QVERIFY(QFile::exists(defaultFolder() + QStringLiteral("/店主的笔记.txt")));
}

void BackupsTest::failedBackupIsKeptAndSaidAtNextStart_data() {
    QTest::addColumn<QString>("fault");
    // The expected reason is filled in with the backup folder before it is compared.
    QTest::addColumn<QString>("reason");  // %1: the folder
    QTest::newRow("folder missing") << "missing"
                                    << "备份文件夹“%1”不存在（移动硬盘或网络文件夹是否已连接？）。";
    QTest::newRow("folder read-only") << "read-only"
                                      << "备份文件夹“%1”不可写。";
    QTest::newRow("disk full") << "full"
                               << "备份文件夹“%1”所在的磁盘已满。";
}

void BackupsTest::failedBackupIsKeptAndSaidAtNextStart() {
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    QTemporaryDir outside;
    std::unique_ptr<SmallDisk> disk;
    QString folder = outside.path();
    if (fault == QStringLiteral("missing")) {
        // A folder nested under one that does not exist, like a drive that is not plugged in.
        folder += QStringLiteral("/U盘/备份");
    } else if (fault == QStringLiteral("read-only")) {
        // Root ignores folder permissions, so the write would succeed and nothing would fail.
        if (::geteuid() == 0) QSKIP("root writes into read-only folders");
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    } else {
        // A small mounted file system. Machines that cannot mount one skip this row.
        disk = std::make_unique<SmallDisk>(4096);
        if (!disk->isMounted()) QSKIP("this machine does not allow a small file system to be mounted");
        folder = disk->path();
    }
    QString problem;
    QVERIFY2(TillSettings(dataFolder()).setBackupFolder(folder, &problem), qPrintable(problem));

    auto sequence = start(dataFolder());
    QVERIFY(sequence->mainWindow());
    tradeOneMorning(sequence->database());
    const QStringList rows = everyRow(sequence->database());
    // Filled after the trade so that only 8192 bytes stay free, which the close's copy runs out
    // of.
    if (disk) QVERIFY(disk->fillLeaving(8 * 1024));
    // Snapshot of the folder, so the failed attempt can be shown to leave nothing behind.
    const QStringList before = entries(folder);
    QSignalSpy finished(sequence.get(), &StartupSequence::finished);
    QVERIFY(sequence->mainWindow()->close());
    QCOMPARE(finished.count(), 1);

    const auto failure = TillSettings(dataFolder()).lastBackupFailure();
    QVERIFY(failure);
    // The failure carries the clock at close. It never moved here, so it is startTime.
    QCOMPARE(failure->time, QStringLiteral("2026-12-11 09:30:05"));
    QCOMPARE(failure->reason, reason.arg(folder));
    QCOMPARE(entries(folder), before);
    sequence.reset();
    // With the program gone, the database still holds every row: a failed backup costs no data.
    QCOMPARE(everyRow(store_->target()), rows);

    // Said once the counter is open at the next start.
    reason.chop(1);
    platform_.prompts.expect(QStringLiteral("上次自动备份没有成功（2026-12-11 09:30:05）：%1。请检查备份文件夹。").arg(reason.arg(folder)));
    // The next day at 08:00. The prompt still names the time of the failed close.
    platform_.time.set(QDateTime(QDate(2026, 12, 12), QTime(8, 0, 0)));
    sequence = start(dataFolder());
    QVERIFY(sequence->mainWindow());
    QCOMPARE(platform_.prompts.shown().size(), 1);
    // The warning is shown over the counter window, so it comes after the counter has opened.
    QCOMPARE(platform_.prompts.shown().first().owner, sequence->mainWindow());
    QCOMPARE(platform_.prompts.shown().first().message.icon, MessageIcon::Warning);

    // Mended, the next close's copy clears it.
    if (fault == QStringLiteral("missing")) QVERIFY(QDir().mkpath(folder));
    if (fault == QStringLiteral("read-only")) QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    if (disk)
        for (const QString& filler : QDir(folder).entryList({QStringLiteral("filler-*")}, QDir::Files))
            QVERIFY(QFile::remove(folder + QLatin1Char('/') + filler));
    QVERIFY(sequence->mainWindow()->close());
    QVERIFY(!TillSettings(dataFolder()).lastBackupFailure());
    // The copy made at 2026-12-12 08:00:00 holds the rows from the first session; nothing was
    // traded since.
    QCOMPARE(everyRow(folder + QStringLiteral("/RX-2026-12-12-080000.mdb")), rows);
}

void BackupsTest::unreachableServerAtClose() {
    if (!store_->isServer()) QSKIP("a server's till only");
    // A separate server of its own, so it can be stopped while the till is open.
    PrivateCluster cluster;
    QVERIFY(cluster.isValid());
    const QString url = cluster.address().url();
    {
        // The scope closes this connection before the till starts and before the server stops.
        Database first;
        QVERIFY2(first.open(url), qPrintable(first.problem()));
        QVERIFY(first.execute(QStringLiteral("UPDATE 配置文件 SET 直接登录 = '1', 用户登录 = 'admin'")));
    }
    TestDataDir till(false);
    QString problem;
    QVERIFY(TillSettings(till.path()).setDatabaseUrl(url, &problem));
    auto sequence = start(till.path());
    QVERIFY(sequence->mainWindow());

    // The server goes away while the counter is open, so the close cannot reach it to copy
    // anything.
    QVERIFY(cluster.stop());
    QSignalSpy finished(sequence.get(), &StartupSequence::finished);
    QVERIFY(sequence->mainWindow()->close());
    QCOMPARE(finished.count(), 1);
    const auto failure = TillSettings(till.path()).lastBackupFailure();
    QVERIFY(failure);
    QVERIFY2(failure->reason.startsWith(QStringLiteral("无法连接数据库服务器")), qPrintable(failure->reason));
    // No copy, not even an empty file, lands in the till's default folder.
    QCOMPARE(entries(till.file(QStringLiteral("备份"))), QStringList());
    sequence.reset();

    QVERIFY(cluster.start());
    // Once the server is back the program starts, and warns about the last close. The clock never
    // moved, so the time shown is startTime.
    platform_.prompts.expectStartingWith(QStringLiteral("上次自动备份没有成功（2026-12-11 09:30:05）：无法连接数据库服务器"));
    sequence = start(till.path());
    QVERIFY(sequence->mainWindow());
    sequence.reset();
}

void BackupsTest::folderNamedInTheSettingsFile_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("copyIn");  // relative to the data folder; empty: the start is refused
    // %1 becomes the data folder, making this line an absolute path.
    QTest::newRow("absolute") << "folder=%1/外接盘/备份" << "外接盘/备份";
    // Spaces around '=' and the text after ';' are written as an owner might. The copy must still
    // land in the bare folder name, resolved against the data folder.
    QTest::newRow("relative to the data folder") << "folder = 收银备份 ; 每天" << "收银备份";
    // A misspelt key must refuse the start, not fall back to the default folder.
    QTest::newRow("a key this program does not know") << "foldr=%1/外接盘/备份" << "";
}

void BackupsTest::folderNamedInTheSettingsFile() {
    QFETCH(QString, line);
    QFETCH(QString, copyIn);
    // Both folders exist in every row, so only the settings line decides where the copy goes.
    for (const char* folder : {"外接盘/备份", "收银备份"}) QVERIFY(QDir().mkpath(store_->dir().file(QString::fromUtf8(folder))));
    // Written by hand, as the owner would.
    QByteArray ini = QStringLiteral("[backup]\n%1\n").arg(line.contains(QStringLiteral("%1")) ? line.arg(dataFolder()) : line).toUtf8();
    // The file is rewritten whole, so the server engine must keep its database URL here.
    if (store_->isServer()) ini += "[database]\nurl=" + store_->target().toUtf8() + "\n";
    QVERIFY(writeAll(TillSettings(dataFolder()).filePath(), ini));

    if (copyIn.isEmpty()) {
        platform_.prompts.expect(QStringLiteral("本收银台的设置文件“%1”第 2 行的“foldr”不是本程序认识的设置（[backup] 下只有 folder、last-failure）。")
                                     .arg(TillSettings(dataFolder()).filePath()));
        auto sequence = start(dataFolder());
        // The refused start opens no counter.
        QVERIFY(!sequence->mainWindow());
        return;
    }
    auto sequence = start(dataFolder());
    QVERIFY(sequence->mainWindow());
    QVERIFY(sequence->mainWindow()->close());
    // Closed at startTime, the copy is RX-2026-12-11-093005.mdb, in the named folder only.
    QCOMPARE(entries(store_->dir().file(copyIn)), QStringList{QStringLiteral("RX-2026-12-11-093005.mdb")});
    QVERIFY(!QFileInfo::exists(defaultFolder()));
}

QTEST_MAIN(BackupsTest)
#include "tst_backups.moc"
