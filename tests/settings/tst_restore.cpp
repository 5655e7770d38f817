// 从备份恢复… in the settings window: a backup takes the data's place whole on either engine, after
// the current data were backed up; a file that is no sound Korvane backup changes nothing.
#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "EveryRow.h"
#include "FakePlatform.h"
#include "OlderVersions.h"
#include "FileBytes.h"
#include "Gui.h"
#include "ShopMorning.h"
#include "TestStore.h"
#include "counter/AutomaticBackups.h"
#include "counter/MainWindow.h"
#include "platform/TillSettings.h"
#include "settings/SettingsWindow.h"
#include "store/Catalogue.h"
#include "store/Schema.h"
#include "store/ShopSettings.h"
#include "store/StoreProblem.h"

namespace {

// File name the till's daily copy gets at the clock time fixed in init; tradeAndBackUp joins it to
// the backup folder and the expected prompts quote it, so a different init time would break every
// test here.
const QString backupName = QStringLiteral("RX-2026-12-11-093005.mdb");
// Confirmation text appended to the summary of the chosen backup in each expected restore
// question; it opens with a newline so the summary and the question stand on separate lines.
const QString question = QStringLiteral("\n恢复后，现有的全部数据将被这个备份替换（现有数据会先备份）。是否继续？");

// Reads the first column of the first row of `sql` from a SQLite file through a separate
// connection, returning an empty string if the file cannot be opened or no row comes back. The
// QSqlDatabase handle lives in an inner block so it is destroyed before removeDatabase, which Qt
// needs to drop the connection name cleanly; with one fixed name, calls must not overlap.
QString scalarOf(const QString& path, const QString& sql) {
    QString value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("restore test side"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next()) value = q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("restore test side"));
    return value;
}

// A backup as version 3 wrote it: no tills, returns or daily closes.
bool makeVersionThree(const QString& path) { return runOnFile(path, backToVersionThree()); }

// The files a restore might leave behind in a folder.
QStringList leftovers(const QString& folder) {
    // QDir::Hidden is needed because two of the patterns start with a dot; an empty list after a
    // restore, whether it succeeded or was refused, shows no file matching these patterns was left
    // in the folder.
    return QDir(folder).entryList({QStringLiteral(".RX.mdb.restore-*"), QStringLiteral(".korvane-backup-*"),
                                   QStringLiteral("RX-恢复前-*")},
                                  QDir::Files | QDir::Hidden);
}

}  // namespace

// Each test runs once per engine row from initTestCase_data; init gives a fresh store and a fixed
// clock, and the counter is opened only when a test calls openCounter.
class RestoreTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { TestStore::addEngines(); }
    void init();
    void cleanup();

    void backupTakesTheDataPlaceWhole();
    void olderBackupIsBroughtUpToDate();
    void nothingChangesUnlessTheBackupIsSound_data();
    void nothingChangesUnlessTheBackupIsSound();
    void onlyAdministratorsRestore();

private:
    // The counter over the test's data, logged in as `user`.
    MainWindow* openCounter(const QString& user = QStringLiteral("admin"));
    // The morning's trade, backed up by the till's own daily copy.
    QString tradeAndBackUp();
    // 软件设置 → 从备份恢复….
    void clickRestore();
    // The store directory's 备份 subfolder, where the daily copy and the pre-restore backup land;
    // the unsaved case points the till elsewhere, yet this path is still checked for leftovers.
    QString backupFolder() const { return store_->dir().file(QStringLiteral("备份")); }

    // Members are destroyed in reverse order, so main_ goes before db_ and db_ before store_,
    // matching what each one is built on.
    FakePlatform platform_;
    std::unique_ptr<TestStore> store_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<MainWindow> main_;
};

// The prompt queue is emptied and the clock fixed before every test, so expected prompts and
// timestamped file names such as backupName repeat exactly.
void RestoreTest::init() {
    platform_.prompts.reset();
    platform_.time.set(QDateTime(QDate(2026, 12, 11), QTime(9, 30, 5)));
    KORVANE_INIT_TEST_STORE(store_);
}

// The explicit resets keep the same order as destruction: the window holds a reference to *db_,
// and the database is open on the store's file.
void RestoreTest::cleanup() {
    VERIFY_PROMPTS_SETTLED(platform_.prompts);
    main_.reset();
    db_.reset();
    store_.reset();
}

// Returns nullptr when the store cannot be opened, so callers wrap it in QVERIFY. A caller that
// opens twice must reset main_ and db_ first, because assigning db_ here destroys the Database the
// previous main_ was built on.
MainWindow* RestoreTest::openCounter(const QString& user) {
    db_ = std::make_unique<Database>();
    if (!db_->open(store_->target())) return nullptr;
    main_ = std::make_unique<MainWindow>(platform_, *db_, CurrentUser{user, QString()}, nullptr, store_->dir().path());
    main_->show();
    main_->openCounter();
    return main_.get();
}

// tradeOneMorning stores the morning's sales, then backUpIfDue writes the daily copy; the returned
// path assumes that copy is named backupName.
QString RestoreTest::tradeAndBackUp() {
    tradeOneMorning(*db_);
    main_->findChild<AutomaticBackups*>()->backUpIfDue();
    return backupFolder() + QLatin1Char('/') + backupName;
}

void RestoreTest::clickRestore() {
    control<QAction>(main_.get(), QStringLiteral("软件设置"))->trigger();
    auto* settings = main_->findChild<SettingsWindow*>();
    QVERIFY(settings);
    QTest::mouseClick(control<QPushButton>(settings, QStringLiteral("按钮_从备份恢复")), Qt::LeftButton);
}

void RestoreTest::backupTakesTheDataPlaceWhole() {
    QVERIFY(openCounter());
    const QString backup = tradeAndBackUp();
    const QStringList backedUp = everyRow(*db_);
    const QByteArray backupBytes = readAll(backup);
    QVERIFY(!backupBytes.isEmpty());

    // The afternoon: a sale taken out, one more stored, a product and the shop's name changed.
    QVERIFY(db_->execute(QStringLiteral("DELETE FROM 销售记录 WHERE 销售票号 = '2612110000002'")));
    // A sale the backup does not hold; restoring must drop it, and its receipt number is reused
    // later to show the ID sequence follows the restored rows.
    SalesBook::Sale sale;
    sale.receiptNumber = QStringLiteral("2612110000009");
    sale.time = QDateTime(QDate(2026, 12, 11), QTime(15, 0));
    sale.quantity = QStringLiteral("1");
    sale.amount = QStringLiteral("12.50");
    sale.cashier = QStringLiteral("admin");
    sale.lines.append({QStringLiteral("50%_茶"), QStringLiteral("1"), QStringLiteral("12.50"), QStringLiteral("12.50"),
                       QStringLiteral("12.50"), QString()});
    QVERIFY(SalesBook(*db_).storeSale(sale));
    QVERIFY(Catalogue(*db_).add(QStringLiteral("午后新品"), QStringLiteral("3")));
    QVERIFY(ShopSettings(*db_).write(ShopSetting::ShopName, QStringLiteral("改过的店名")));
    const QStringList afternoon = everyRow(*db_);

    // The clock moves later so the pre-restore backup, named from the current time, gets its own
    // name distinct from the morning copy; `before` is that expected name.
    platform_.time.set(QDateTime(QDate(2026, 12, 11), QTime(17, 0, 0)));
    const QString before = backupFolder() + QStringLiteral("/RX-恢复前-2026-12-11-170000.mdb");
    platform_.prompts.expectOpenFile(backup);
    // The new database's sample sale and the morning's three.
    platform_.prompts.expect(QStringLiteral("所选备份“%1”中有 4 张销售单，最近一张在 2026-12-11 08:03:00。").arg(backupName) + question,
                             MessageAnswer::Yes);
    platform_.prompts.expect(QStringLiteral("已从备份“%1”恢复数据。\n恢复前的数据已备份到“%2”。\n程序将重新启动。").arg(backup, before));
    // The spy is set before the click; exactly one emission shows a successful restore asks the
    // program to restart.
    QSignalSpy restart(main_.get(), &MainWindow::restartRequested);
    clickRestore();
    QCOMPARE(restart.count(), 1);
    // The file dialog opens in the backup folder, and the confirmation's default button is the
    // negative one, so pressing Enter cancels.
    QCOMPARE(platform_.prompts.fileRequests().first().directory, backupFolder());
    QCOMPARE(platform_.prompts.shown().first().message.defaultButton, DefaultButton::Negative);

    // The backup's rows, its journal going on with the restore.
    QCOMPARE(withoutJournal(everyRow(store_->target())), withoutJournal(backedUp));
    QVERIFY(journalOf(*db_).last().startsWith(QStringLiteral("从备份恢复 从备份恢复：")));
    // The afternoon's data survive whole in the pre-restore backup, the chosen backup is untouched
    // byte for byte, and no temporary file stays in the store folder.
    QCOMPARE(everyRow(before), afternoon);
    QCOMPARE(readAll(backup), backupBytes);
    QCOMPARE(leftovers(store_->dir().path()), QStringList());
    // The connection is on the restored data; the next sale follows the restored ones.
    QCOMPARE(withoutJournal(everyRow(*db_)), withoutJournal(backedUp));
    // If the highest restored ID below this receipt is n, the new sale must get n + 1; had the
    // afternoon's sequence survived, the ID would be higher.
    sale.receiptNumber = QStringLiteral("2612110000010");
    QVERIFY2(SalesBook(*db_).storeSale(sale), qPrintable(db_->problem()));
    QCOMPARE(db_->query(QStringLiteral("SELECT ID FROM 销售记录 WHERE 销售票号 = '2612110000010'")).text(0),
             QString::number(db_->query(QStringLiteral("SELECT max(ID) FROM 销售记录 WHERE 销售票号 < '2612110000010'")).text(0).toLongLong() + 1));
}

// A copy of the morning backup is rewritten in version-3 form inside a temporary folder, so the
// restore has to upgrade it.
void RestoreTest::olderBackupIsBroughtUpToDate() {
    QVERIFY(openCounter());
    const QString backup = tradeAndBackUp();
    QTemporaryDir stick;
    const QString older = stick.filePath(QStringLiteral("三版备份.mdb"));
    QVERIFY(QFile::copy(backup, older));
    QVERIFY(makeVersionThree(older));
    const QByteArray olderBytes = readAll(older);
    // Every current sale is deleted so the four counted afterwards can only come from the restored
    // backup.
    QVERIFY(store_->exec(QStringLiteral("DELETE FROM 销售记录")));

    platform_.prompts.expectOpenFile(older);
    platform_.prompts.expect(QStringLiteral("所选备份“三版备份.mdb”中有 4 张销售单，最近一张在 2026-12-11 08:03:00。") + question,
                             MessageAnswer::Yes);
    platform_.prompts.expectStartingWith(QStringLiteral("已从备份“%1”恢复数据。").arg(older));
    clickRestore();
    // The chosen file is only read; the restored data are of this version, with every sale.
    QCOMPARE(readAll(older), olderBytes);
    // The chosen file still reports user_version 3, so the upgrade worked on a copy and never
    // wrote to it.
    QCOMPARE(scalarOf(older, QStringLiteral("PRAGMA user_version")), QStringLiteral("3"));
    QCOMPARE(store_->scalar(QStringLiteral("SELECT count(*) FROM 销售记录")), QStringLiteral("4"));
    // The columns version 3 lacks, 收银台 and 原单, come back NULL for all four restored sales.
    QCOMPARE(store_->scalar(QStringLiteral("SELECT count(*) FROM 销售记录 WHERE 收银台 IS NULL AND 原单 IS NULL")),
             QStringLiteral("4"));
    if (!store_->isServer())
        QCOMPARE(store_->scalar(QStringLiteral("PRAGMA user_version")), QString::number(Schema::version));
}

// Each row names how the chosen file is spoiled and the problem text expected after the refusal
// line; an empty problem means no message at all, as when the user answers no.
void RestoreTest::nothingChangesUnlessTheBackupIsSound_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("problem");
    QTest::newRow("another program's database") << "other" << StoreProblem::notKorvane();
    QTest::newRow("a text file") << "text" << StoreProblem::notKorvane();
    QTest::newRow("a truncated backup") << "truncated" << StoreProblem::damaged();
    QTest::newRow("pages damaged inside") << "damaged" << StoreProblem::damaged();
    QTest::newRow("written by a newer version") << "newer" << StoreProblem::newerVersion();
    QTest::newRow("the data file in use") << "in use" << QStringLiteral("所选的是正在使用的数据库文件，不是备份。");
    QTest::newRow("answered no") << "no" << QString();
    QTest::newRow("the current data cannot be backed up first")
        << "unsaved" << QStringLiteral("无法先备份现有数据：备份文件夹“%1”不存在（移动硬盘或网络文件夹是否已连接？）。");
}

void RestoreTest::nothingChangesUnlessTheBackupIsSound() {
    QFETCH(QString, kind);
    QFETCH(QString, problem);
    if (kind == QStringLiteral("in use") && store_->isServer()) QSKIP("a server's till has no data file");
    QVERIFY(openCounter());
    const QString backup = tradeAndBackUp();
    QTemporaryDir stick;
    QString chosen = stick.filePath(QStringLiteral("备份.mdb"));
    QVERIFY(QFile::copy(backup, chosen));
    if (kind == QStringLiteral("other")) {
        QVERIFY(QFile::remove(chosen));
        QVERIFY(runOnFile(chosen, {QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)"),
                                QStringLiteral("INSERT INTO notes (text) VALUES ('hello')")}));
    } else if (kind == QStringLiteral("text")) {
        QVERIFY(writeAll(chosen, QByteArrayLiteral("店主的备忘：周一进货。\n")));
    } else if (kind == QStringLiteral("truncated")) {
        // Half the bytes of a real backup, cut in the middle of its pages.
        const QByteArray whole = readAll(backup);
        QVERIFY(writeAll(chosen, whole.left(whole.size() / 2)));
    } else if (kind == QStringLiteral("damaged")) {
        // The sales table's first page overwritten, the file's length and header intact.
        const int page = scalarOf(chosen, QStringLiteral("PRAGMA page_size")).toInt();
        const int root = scalarOf(chosen, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '销售记录'")).toInt();
        QVERIFY(page > 0 && root > 1);
        QByteArray bytes = readAll(chosen);
        bytes.replace((root - 1) * page, page, QByteArray(page, '\x5a'));
        QVERIFY(writeAll(chosen, bytes));
    } else if (kind == QStringLiteral("newer")) {
        // A user_version one past Schema::version marks the file as written by a later schema.
        QVERIFY(runOnFile(chosen, {QStringLiteral("PRAGMA user_version = %1").arg(Schema::version + 1)}));
    } else if (kind == QStringLiteral("in use")) {
        // The live data file itself; its bytes are not compared afterwards because the deletion
        // below changes it after chosenBytes is read.
        chosen = store_->target();
    } else if (kind == QStringLiteral("unsaved")) {
        // The backup folder points at a subfolder that is never created, so the confirmation is
        // reached but the current data cannot be backed up first; the problem text carries that
        // path.
        const QString missing = store_->dir().file(QStringLiteral("U盘"));
        problem = problem.arg(missing);
        QString unwritten;
        QVERIFY(TillSettings(store_->dir().path()).setBackupFolder(missing, &unwritten));
    }
    const QByteArray chosenBytes = readAll(chosen);
    // The current data lose a row after the backup, so they differ from every chosen file and any
    // restore would show in the comparisons below.
    QVERIFY(db_->execute(QStringLiteral("DELETE FROM 销售记录 WHERE 销售票号 = '2612110000002'")));
    const QStringList rows = everyRow(*db_);

    platform_.prompts.expectOpenFile(chosen);
    // Only the no and unsaved cases pass the file checks and reach the question; every other kind
    // is refused before it is asked.
    if (kind == QStringLiteral("no") || kind == QStringLiteral("unsaved"))
        platform_.prompts.expect(QStringLiteral("所选备份“备份.mdb”中有 4 张销售单，最近一张在 2026-12-11 08:03:00。") + question,
                                 kind == QStringLiteral("no") ? MessageAnswer::No : MessageAnswer::Yes);
    // A failure after the user confirmed opens with a different line than a refusal of the file
    // itself.
    if (kind == QStringLiteral("unsaved"))
        platform_.prompts.expect(QStringLiteral("恢复失败，现有数据没有改动。\n") + problem);
    else if (!problem.isEmpty())
        platform_.prompts.expect(QStringLiteral("无法从这个文件恢复，现有数据没有改动。\n") + problem);
    QSignalSpy restart(main_.get(), &MainWindow::restartRequested);
    clickRestore();
    QCOMPARE(restart.count(), 0);

    // The open connection and a fresh read of the store file must both still show the pre-click
    // rows, and none of the three folders involved may hold leftovers.
    QCOMPARE(everyRow(*db_), rows);
    QCOMPARE(everyRow(store_->target()), rows);
    if (kind != QStringLiteral("in use")) QCOMPARE(readAll(chosen), chosenBytes);
    QCOMPARE(leftovers(store_->dir().path()), QStringList());
    QCOMPARE(leftovers(backupFolder()), QStringList());
    QCOMPARE(leftovers(stick.path()), QStringList());
}

// An ordinary user 小王 is added beside admin; the restore button must be enabled for admin alone.
void RestoreTest::onlyAdministratorsRestore() {
    QVERIFY(store_->exec(QStringLiteral("INSERT INTO 用户登录 (用户名, 权限, 密码) VALUES ('小王', '普通用户', 'x')")));
    for (const QString& user : {QStringLiteral("admin"), QStringLiteral("小王")}) {
        QVERIFY(openCounter(user));
        control<QAction>(main_.get(), QStringLiteral("软件设置"))->trigger();
        auto* settings = main_->findChild<SettingsWindow*>();
        QVERIFY(settings);
        QCOMPARE(control<QPushButton>(settings, QStringLiteral("按钮_从备份恢复"))->isEnabled(),
                 user == QStringLiteral("admin"));
        // Both are reset before the next round, because openCounter replacing db_ would otherwise
        // destroy the Database this window still uses.
        main_.reset();
        db_.reset();
    }
}

QTEST_MAIN(RestoreTest)
#include "tst_restore.moc"
