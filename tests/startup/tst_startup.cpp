/*
 * Runs the start-up sequence end to end against platform_ and throwaway data folders, checking the
 * prompts shown, which window ends up visible, what the finished signal carries and what the
 * database holds afterwards. newDir creates each folder and keeps it alive in dirs_ until cleanup.
 * startWith builds a StartupSequence, attaches the finished_ spy and only then calls start().
 * Prompts are queued on platform_.prompts before the action that raises them, and cleanup runs
 * VERIFY_PROMPTS_SETTLED on them before tearing down the spy, the sequence and the folders in that
 * order. A small local HTTP server answers the update check through KORVANE_UPDATE_URL, and
 * tablesOf dumps whole database files so they can be compared.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "FileBytes.h"
#include "FakePlatform.h"
#include "Gui.h"
#include "OtherRun.h"
#include "TestDataDir.h"
#include "counter/MainWindow.h"
#include "records/SalesRecordsWindow.h"
#include "startup/LoginWindow.h"
#include "startup/StartupSequence.h"
#include "startup/UpdateCheck.h"
#include "store/TextRules.h"

namespace {

// Serves one fixed answer to every request, or holds the connection without answering.
class AnnouncementServer : public QTcpServer {
public:
    // For each accepted socket a readyRead handler replies once the bytes taken in a single
    // readAll contain the blank line that ends HTTP headers. With answer_ false the handler
    // returns before reading anything, so the client never gets a reply and has to give up on its
    // own timeout.
    explicit AnnouncementServer(QByteArray body, bool answer = true) : body_(std::move(body)), answer_(answer) {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several queued connections, so the loop
            // drains them all.
            while (QTcpSocket* socket = nextPendingConnection()) {
                // Using socket as the context object ties the handler's lifetime to that socket.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!answer_ || !socket->readAll().contains("\r\n\r\n")) return;
                    // Content-Length counts body_ in bytes, so a UTF-8 body with Chinese text gets
                    // the right length; Connection: close and the disconnect tell the client the
                    // reply is complete.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                                  QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
                    socket->disconnectFromHost();
                });
            }
        });
        // No port is given, so the system picks a free one, which url() reads back through
        // serverPort().
        listen(QHostAddress::LocalHost);
    }
    // The handler never looks at the request line, so the path here makes no difference to the
    // answer.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/notice").arg(serverPort()); }

private:
    QByteArray body_;
    bool answer_;
};

// Every table of a database file, the AutoNumber positions included: one line per row.
QStringList tablesOf(const QString& path) {
    // Output is a "[table]" line followed by one line per row with cells joined by '|', NULL
    // written as NULL and blobs as lowercase hex. Tables are sorted by name and rows by rowid, so
    // two files with equal contents give equal lists. sqlite_sequence is listed in sqlite_master
    // too, which is how the AUTOINCREMENT counters end up in the dump.
    QStringList lines;
    // The inner block destroys db and every query before removeDatabase runs, so the connection is
    // no longer in use when it is removed.
    const QString name = QStringLiteral("tst-startup-dump");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Opening read-only means a dump never writes to the file or creates it; a path that
        // cannot be opened yields an empty list.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery tables(db);
            tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
            while (tables.next()) {
                const QString table = tables.value(0).toString();
                lines << QLatin1Char('[') + table + QLatin1Char(']');
                QSqlQuery rows(db);
                // The table name is double-quoted so names with Chinese characters are used as
                // identifiers.
                rows.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
                while (rows.next()) {
                    QStringList cells;
                    for (int i = 0; i < rows.record().count(); ++i) {
                        const QVariant v = rows.value(i);
                        // Writing NULL as a word keeps a NULL cell distinct from an empty string;
                        // for example a blob holding bytes 0x01 0xFF becomes "01ff".
                        cells << (v.isNull() ? QStringLiteral("NULL")
                                  : v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                        : v.toString());
                    }
                    lines << cells.join(QLatin1Char('|'));
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return lines;
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void emptyFolderAsksAndCreatesTheDatabase();
    void answeringNoEndsWithoutAFile();
    void existingDatabaseIsNeverReplaced();
    void damagedFileReportsAndStaysUntouched();
    void strayJournalIsSetAsideAndSaid();
    void secondCopyStopsAndStaleLockIsTakenOver();
    void directLogin_data();
    void directLogin();
    void announcedVersion_data();
    void announcedVersion();
    void updateNoticeOnlyForANewerVersion_data();
    void updateNoticeOnlyForANewerVersion();
    void silentPageGivesUpWithinTimeout();

    void adminLogsInWithEmptyPassword();
    void wrongPasswordThenRightOne();
    void quoteInPasswordIsRefusedBeforeAnyQuery();
    void awkwardNamesAndPasswords_data();
    void awkwardNamesAndPasswords();
    void directLoginIsRememberedOnlyOnSuccess();
    void quitButtonEnds();
    void restartFreesTheFolderFirst();
    void initialisationKeepsABackupAndStartsAfresh();

private:
    std::unique_ptr<StartupSequence> startWith(TestDataDir& dir);
    TestDataDir& newDir(bool withDatabase = true);
    LoginWindow* login() const { return sequence_->loginWindow(); }
    void logInAs(const QString& name, const QString& password);

    // Shared by every test; init clears its queued prompts so nothing left over from one test
    // carries into the next.
    FakePlatform platform_;
    std::unique_ptr<StartupSequence> sequence_;
    // Recreated by each startWith, so it only ever watches the latest sequence.
    std::unique_ptr<QSignalSpy> finished_;
    // Holds unique_ptrs so the references handed out by newDir stay valid when the vector grows.
    std::vector<std::unique_ptr<TestDataDir>> dirs_;
};

void StartupTest::init() { platform_.prompts.reset(); }

// The spy goes first, then the sequence, then the folders, so no folder is removed while a
// sequence still uses it; the update URL is unset so one test's server address never leaks into
// the next test.
void StartupTest::cleanup() {
    VERIFY_PROMPTS_SETTLED(platform_.prompts);
    finished_.reset();
    sequence_.reset();
    dirs_.clear();
    qunsetenv("KORVANE_UPDATE_URL");
}

// Tests pass false when they need the folder without a database file, for example to reach the
// "create a new database" question.
TestDataDir& StartupTest::newDir(bool withDatabase) {
    dirs_.push_back(std::make_unique<TestDataDir>(withDatabase));
    return *dirs_.back();
}

// The spy must exist before start(), because start can emit finished synchronously;
// answeringNoEndsWithoutAFile counts the signal right after this returns.
std::unique_ptr<StartupSequence> StartupTest::startWith(TestDataDir& dir) {
    auto sequence = std::make_unique<StartupSequence>(platform_, dir.path());
    finished_ = std::make_unique<QSignalSpy>(sequence.get(), &StartupSequence::finished);
    sequence->start();
    return sequence;
}

// A failed QCOMPARE here returns only from this helper, so the calling test goes on after the
// failure has been recorded.
void StartupTest::logInAs(const QString& name, const QString& password) {
    auto* user = control<QComboBox>(login(), QStringLiteral("组合框_用户名"));
    user->showPopup();  // refills from the users table, as a click on the arrow does
    user->hidePopup();
    // A name missing from the list makes findText return -1, which clears the selection and fails
    // the comparison that follows.
    user->setCurrentIndex(user->findText(name));
    QCOMPARE(user->currentText(), name);
    auto* pw = control<QLineEdit>(login(), QStringLiteral("编辑框_密码"));
    pw->setFocus();
    // Clearing first means a password kept from a failed attempt is not prefixed to the new one.
    pw->clear();
    typeText(pw, password);
    QTest::keyClick(pw, Qt::Key_Return);  // the default button 登录
}

void StartupTest::emptyFolderAsksAndCreatesTheDatabase() {
    TestDataDir& dir = newDir(false);
    platform_.prompts.expect(QStringLiteral("连接数据库失败！是否置入新的数据库"), MessageAnswer::Yes);
    platform_.prompts.expect(QStringLiteral("初始化成功！"));
    sequence_ = startWith(dir);
    QVERIFY(QFile::exists(dir.databasePath()));
    QVERIFY(login()->isVisible());
    QCOMPARE(control<QComboBox>(login(), QStringLiteral("组合框_用户名"))->currentText(), QStringLiteral("admin"));
    // The first prompt shown is the database question; this checks that it offered both Yes and
    // No.
    QCOMPARE(platform_.prompts.shown().first().message.buttons, MessageButtons::YesNo);

    logInAs(QStringLiteral("admin"), QString());
    MainWindow* main = sequence_->mainWindow();
    QVERIFY(main);
    // The whole title is compared, including the run of spaces, so any change to its spacing fails
    // here.
    QCOMPARE(main->windowTitle(), QStringLiteral("Korvanev3.2          收银员：admin(管理员)"));
    QVERIFY(!login()->isVisible());
}

// Declining must finish with code 0, create no file and request no restart.
void StartupTest::answeringNoEndsWithoutAFile() {
    TestDataDir& dir = newDir(false);
    platform_.prompts.expect(QStringLiteral("连接数据库失败！是否置入新的数据库"), MessageAnswer::No);
    sequence_ = startWith(dir);
    QCOMPARE(finished_->count(), 1);
    QCOMPARE(finished_->first().first().toInt(), 0);
    QVERIFY(!QFile::exists(dir.databasePath()));
    QCOMPARE(platform_.programs.restarts, 0);
}

// No prompt is queued, so the existing file has to open without any question, and the store name
// written beforehand must still be there.
void StartupTest::existingDatabaseIsNeverReplaced() {
    TestDataDir& dir = newDir();
    QVERIFY(dir.exec(QStringLiteral("UPDATE 配置文件 SET 店名 = '老店'")));
    sequence_ = startWith(dir);
    QVERIFY(login()->isVisible());
    QCOMPARE(dir.scalar(QStringLiteral("SELECT 店名 FROM 配置文件")), QStringLiteral("老店"));
}

// A non-database file is reported with an Error icon, but the login window still appears, finished
// is not emitted and the file's bytes stay exactly as written.
void StartupTest::damagedFileReportsAndStaysUntouched() {
    TestDataDir& dir = newDir(false);
    const QByteArray junk("This is not a database, just some notes.\n");
    {
        QFile f(dir.databasePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(junk);
    }
    platform_.prompts.expect(QStringLiteral("连接数据库失败！！\n这不是 Korvane 的数据库文件。"));
    sequence_ = startWith(dir);
    QCOMPARE(platform_.prompts.shown().last().message.icon, MessageIcon::Error);
    QVERIFY(login()->isVisible());
    QCOMPARE(finished_->count(), 0);
    QCOMPARE(readAll(dir.databasePath()), junk);

    // Without a database every login attempt reports the failed query; nothing crashes.
    platform_.prompts.expect(QStringLiteral("用户名不能为空！"));
    // logIn is called without choosing a user, so the expected prompt is the empty-name one.
    login()->logIn();
}

// The first copy is the built program itself, not a StartupSequence, so the lock it takes belongs
// to another process.
void StartupTest::secondCopyStopsAndStaleLockIsTakenOver() {
    TestDataDir& dir = newDir(false);
    // The real program, waiting at its first question, holds the folder.
    QProcess first;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // KORVANE_DATA_DIR points that process at this test's folder, and the offscreen platform lets
    // it run without a display.
    env.insert(QStringLiteral("KORVANE_DATA_DIR"), dir.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(KORVANE_BINARY), {});
    QVERIFY(first.waitForStarted());
    // The lock file appearing shows the other process has claimed the folder; the wait is up to 10
    // seconds to allow for its start-up.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.file(QStringLiteral("RX.mdb.lock"))), 10000);

    platform_.prompts.expect(QStringLiteral("程序已经运行!"));
    sequence_ = startWith(dir);
    QCOMPARE(finished_->count(), 1);
    QCOMPARE(finished_->first().first().toInt(), 0);
    // No database exists yet because the first copy is still waiting at its question, and the
    // refused second copy must not create one.
    QVERIFY(!QFile::exists(dir.databasePath()));
    // Drops the refused sequence before the second start.
    sequence_.reset();

    // A copy that crashed leaves its lock behind; the next start takes it over.
    first.kill();
    // kill ends the process without any of its own cleanup, which is why the next line can still
    // find the lock file.
    first.waitForFinished();
    QVERIFY(QFile::exists(dir.file(QStringLiteral("RX.mdb.lock"))));
    // Getting the create question rather than the already-running prompt shows the leftover lock
    // was taken over.
    platform_.prompts.expect(QStringLiteral("连接数据库失败！是否置入新的数据库"), MessageAnswer::Yes);
    platform_.prompts.expect(QStringLiteral("初始化成功！"));
    sequence_ = startWith(dir);
    QVERIFY(login()->isVisible());
}

void StartupTest::strayJournalIsSetAsideAndSaid() {
    TestDataDir& dir = newDir();
    TestDataDir& other = newDir();
    storeSales(other.databasePath(), 300, QStringLiteral("X"), false);
    // dir keeps its own database bytes but gets, beside it, the journal written while adding sales
    // to other, so the journal does not belong to this database.
    putBack(dir.databasePath(), {readAll(dir.databasePath()),
                                 storeSales(other.databasePath(), 40, QStringLiteral("Y"), true).journal});
    // The expected message names both kept files, so a change to the backup naming shows up here.
    platform_.prompts.expect(QStringLiteral(
        "数据库旁的日志文件“RX.mdb-wal”与数据库不符（数据库文件已损坏。），没有使用它，数据库保持原样。\n"
        "原来的数据库和日志文件已原样保留为“RX-恢复前.mdb”和“RX-恢复前.mdb-wal”。"));
    sequence_ = startWith(dir);
    QCOMPARE(platform_.prompts.shown().first().message.icon, MessageIcon::Warning);
    QVERIFY(login()->isVisible());
    // Only the seed sale number remains, so none of the journal's sales were applied.
    QCOMPARE(dir.scalar(QStringLiteral("SELECT group_concat(销售票号) FROM 销售记录")), QStringLiteral("1608180000001"));
}

// The direct column is a raw SQL literal placed into the UPDATE, which is how NULL can be written;
// an empty remembered value is written as NULL as well.
void StartupTest::directLogin_data() {
    QTest::addColumn<QString>("direct");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<bool>("mainWindow");
    QTest::newRow("on, admin") << "'1'" << "admin" << true;
    QTest::newRow("any text but 0 is on") << "'真'" << "admin" << true;
    QTest::newRow("off") << "'0'" << "admin" << false;
    QTest::newRow("on without a name") << "'1'" << "" << false;
    // A flag that cannot be read never skips the password.
    QTest::newRow("unreadable") << "NULL" << "admin" << false;
}

void StartupTest::directLogin() {
    QFETCH(QString, direct);
    QFETCH(QString, remembered);
    QFETCH(bool, mainWindow);
    TestDataDir& dir = newDir();
    // The two-argument arg fills %1 with the flag literal and %2 with the quoted name or NULL.
    QVERIFY(dir.exec(QStringLiteral("UPDATE 配置文件 SET 直接登录 = %1, 用户登录 = %2")
                         .arg(direct, remembered.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + remembered + QLatin1Char('\''))));
    sequence_ = startWith(dir);
    QCOMPARE(sequence_->mainWindow() != nullptr, mainWindow);
    // Exactly one of the two windows is expected: the main window when direct login succeeds,
    // otherwise the login window.
    QCOMPARE(login()->isVisible(), !mainWindow);
    if (mainWindow) {
        QVERIFY(sequence_->mainWindow()->windowTitle().endsWith(QStringLiteral("收银员：admin(管理员)")));
    } else {
        QCOMPARE(control<QComboBox>(login(), QStringLiteral("组合框_用户名"))->currentText(), QStringLiteral("admin"));
    }
}

// Rows pair a page with the text found between the xp= and =dy markers, and with whether that text
// is newer than 3.2.
void StartupTest::announcedVersion_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("newer");
    QTest::newRow("newer") << "<p>xp=3.3=dy</p>" << "3.3" << true;
    QTest::newRow("markers in any case") << "XP=4.0=DY" << "4.0" << true;
    QTest::newRow("same") << "xp=3.2=dy" << "3.2" << false;
    QTest::newRow("older") << "xp=3.1.9=dy" << "3.1.9" << false;
    // 3.10 is newer because the parts compare as numbers (10 > 2), even though as text "3.10"
    // sorts before "3.2".
    QTest::newRow("two digits compare as numbers") << "xp=3.10=dy" << "3.10" << true;
    QTest::newRow("no markers") << "<html>maintenance</html>" << "" << false;
    // Text that is not a version is still extracted, but it never counts as newer.
    QTest::newRow("not a version") << "xp=soon=dy" << "soon" << false;
    QTest::newRow("end marker searched after the start") << "xp==dy" << "" << false;
}

void StartupTest::announcedVersion() {
    QFETCH(QString, page);
    QFETCH(QString, version);
    QFETCH(bool, newer);
    QCOMPARE(UpdateCheck::announcedVersion(page), version);
    QCOMPARE(UpdateCheck::isNewer(version, QStringLiteral("3.2")), newer);
}

void StartupTest::updateNoticeOnlyForANewerVersion_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("notice");
    QTest::newRow("newer") << QByteArray("<body>当前版本 xp=3.5=dy</body>") << true;
    QTest::newRow("current") << QByteArray("xp=3.2=dy") << false;
    QTest::newRow("no markers") << QByteArray("<h1>502 Bad Gateway</h1>") << false;
}

// The page is fetched over real HTTP from the local server; only a newer announced version may
// raise the notice.
void StartupTest::updateNoticeOnlyForANewerVersion() {
    QFETCH(QByteArray, page);
    QFETCH(bool, notice);
    AnnouncementServer server(page);
    qputenv("KORVANE_UPDATE_URL", server.url().toUtf8());
    TestDataDir& dir = newDir();
    // With no prompt queued, an unexpected notice leaves the prompts unsettled at cleanup.
    if (notice) platform_.prompts.expect(QStringLiteral("当前版本已过旧，,请及时更新!"));
    sequence_ = startWith(dir);
    // QTRY_VERIFY polls because the update check finishes asynchronously; login() is checked for
    // null first because the window may not exist yet.
    QTRY_VERIFY(login() && login()->isVisible());
}

// The server accepts the connection and never replies, so start-up has to stop waiting on its own.
void StartupTest::silentPageGivesUpWithinTimeout() {
    AnnouncementServer server("", false);
    qputenv("KORVANE_UPDATE_URL", server.url().toUtf8());
    TestDataDir& dir = newDir();
    sequence_ = startWith(dir);
    // Start-up goes on without a notice once the page has not answered in time.
    QTRY_VERIFY_WITH_TIMEOUT(login() && login()->isVisible(), 6000);
}

void StartupTest::adminLogsInWithEmptyPassword() {
    TestDataDir& dir = newDir();
    sequence_ = startWith(dir);
    logInAs(QStringLiteral("admin"), QString());
    QVERIFY(sequence_->mainWindow());
    QCOMPARE(sequence_->mainWindow()->currentUser().permission, QStringLiteral("管理员"));
    // A plain login without ticking 选择框1 must leave the direct-login flag at "0".
    QCOMPARE(dir.scalar(QStringLiteral("SELECT 直接登录 FROM 配置文件")), QStringLiteral("0"));
}

void StartupTest::wrongPasswordThenRightOne() {
    TestDataDir& dir = newDir();
    // The row stores passwordDigest of the password rather than the password itself, as the login
    // check expects.
    QVERIFY(dir.exec(QStringLiteral("INSERT INTO 用户登录 (用户名, 权限, 密码) VALUES ('李店长', '管理员', '%1')")
                         .arg(passwordDigest(QStringLiteral("店长2016")))));
    sequence_ = startWith(dir);
    platform_.prompts.expect(QStringLiteral("请输入正确的密码！"));
    logInAs(QStringLiteral("李店长"), QStringLiteral("店长2017"));
    // The rejection must use the title 提示：.
    QCOMPARE(platform_.prompts.shown().last().message.title, QStringLiteral("提示："));
    QVERIFY(!sequence_->mainWindow());
    auto* password = control<QLineEdit>(login(), QStringLiteral("编辑框_密码"));
    QCOMPARE(password->text(), QStringLiteral("店长2017"));
    // Kept for another try, but never shown to whoever stands beside the counter.
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QVERIFY(!password->displayText().contains(QStringLiteral("2017")));
    // logInAs clears the field before typing, so the correct password replaces the kept wrong one
    // instead of being appended to it.
    logInAs(QStringLiteral("李店长"), QStringLiteral("店长2016"));
    QVERIFY(sequence_->mainWindow());
    QCOMPARE(sequence_->mainWindow()->currentUser().name, QStringLiteral("李店长"));
}

void StartupTest::quoteInPasswordIsRefusedBeforeAnyQuery() {
    TestDataDir& dir = newDir();
    sequence_ = startWith(dir);
    // One prompt is queued per attempt, one with single quotes and one with double quotes.
    platform_.prompts.expect(QStringLiteral("密码里存在注入语句!"));
    platform_.prompts.expect(QStringLiteral("密码里存在注入语句!"));
    logInAs(QStringLiteral("admin"), QStringLiteral("' or '1'='1"));
    logInAs(QStringLiteral("admin"), QStringLiteral("say \"hi\""));
    QCOMPARE(platform_.prompts.shown().last().message.icon, MessageIcon::Information);
    // Neither attempt may open the main window.
    QVERIFY(!sequence_->mainWindow());
}

void StartupTest::awkwardNamesAndPasswords_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::newRow("apostrophe in the name") << "O'Brien" << "pass";
    QTest::newRow("chinese") << "收银员小王" << "密码一二三";
    // 200 characters in total, half of them non-ASCII, to check long passwords survive hashing and
    // comparison.
    QTest::newRow("long password") << "long" << QString(100, QChar(0x5BC6)) + QString(100, QLatin1Char('x'));
    QTest::newRow("fifty characters") << QString(50, QChar(0x738B)) << "1";
}

void StartupTest::awkwardNamesAndPasswords() {
    QFETCH(QString, name);
    QFETCH(QString, password);
    TestDataDir& dir = newDir();
    QVERIFY(dir.exec(QStringLiteral("INSERT INTO 用户登录 (用户名, 权限, 密码) VALUES ('%1', '普通用户', '%2')")
                         .arg(QString(name).replace(QLatin1Char('\''), QStringLiteral("''")), passwordDigest(password))));
    sequence_ = startWith(dir);
    auto* direct = control<QCheckBox>(login(), QStringLiteral("选择框1"));
    // Ticking the box makes a successful login remember the user, which the last comparison uses
    // to check that the name round-trips unchanged.
    direct->setChecked(true);
    logInAs(name, password);
    QVERIFY(sequence_->mainWindow());
    QCOMPARE(sequence_->mainWindow()->currentUser().permission, QStringLiteral("普通用户"));
    QCOMPARE(dir.scalar(QStringLiteral("SELECT 用户登录 FROM 配置文件")), name);
}

void StartupTest::directLoginIsRememberedOnlyOnSuccess() {
    TestDataDir& dir = newDir();
    QVERIFY(dir.exec(QStringLiteral("INSERT INTO 用户登录 (用户名, 权限, 密码) VALUES ('张三', '普通用户', '%1')")
                         .arg(passwordDigest(QStringLiteral("123456")))));
    sequence_ = startWith(dir);
    auto* direct = control<QCheckBox>(login(), QStringLiteral("选择框1"));
    // Three clicks leave the box ticked, yet the stored flag must stay "0": toggling alone writes
    // nothing.
    direct->click();
    direct->click();
    direct->click();
    QVERIFY(direct->isChecked());
    QCOMPARE(dir.scalar(QStringLiteral("SELECT 直接登录 FROM 配置文件")), QStringLiteral("0"));

    platform_.prompts.expect(QStringLiteral("请输入正确的密码！"));
    logInAs(QStringLiteral("张三"), QStringLiteral("wrong"));
    // || concatenates in SQLite, so "0admin" means the flag is still 0 and the remembered user is
    // still admin after the failed login.
    QCOMPARE(dir.scalar(QStringLiteral("SELECT 直接登录 || 用户登录 FROM 配置文件")), QStringLiteral("0admin"));

    logInAs(QStringLiteral("张三"), QStringLiteral("123456"));
    // Only the successful login writes both the flag and the name.
    QCOMPARE(dir.scalar(QStringLiteral("SELECT 直接登录 || 用户登录 FROM 配置文件")), QStringLiteral("1张三"));
    // The first sequence is dropped before the folder is started again.
    sequence_.reset();

    // The next start goes straight to the counter as 张三.
    sequence_ = startWith(dir);
    QVERIFY(sequence_->mainWindow());
    QVERIFY(sequence_->mainWindow()->windowTitle().endsWith(QStringLiteral("收银员：张三(普通用户)")));
}

void StartupTest::quitButtonEnds() {
    TestDataDir& dir = newDir();
    sequence_ = startWith(dir);
    QTest::mouseClick(control<QPushButton>(login(), QStringLiteral("按钮_退出")), Qt::LeftButton);
    QCOMPARE(finished_->count(), 1);
    QCOMPARE(finished_->first().first().toInt(), 0);
    // Quitting has to close the database as well as emit finished with 0.
    QVERIFY(!sequence_->database().isOpen());
}

// By the time restart() returns, exactly one relaunch has been requested, finished has been
// emitted with 0, the database is closed and a fresh SingleInstance can acquire the folder.
void StartupTest::restartFreesTheFolderFirst() {
    TestDataDir& dir = newDir();
    sequence_ = startWith(dir);
    sequence_->restart();
    QCOMPARE(platform_.programs.restarts, 1);
    QCOMPARE(finished_->count(), 1);
    QCOMPARE(finished_->first().first().toInt(), 0);
    QVERIFY(!sequence_->database().isOpen());
    SingleInstance next(dir.path());
    QCOMPARE(next.acquire(), SingleInstance::Result::Acquired);
}

void StartupTest::initialisationKeepsABackupAndStartsAfresh() {
    TestDataDir& dir = newDir();
    for (const char* sql :
         {"UPDATE 配置文件 SET 店名 = 'O''Brien 的店', 直接登录 = '1', 用户登录 = '李店长'",
          "INSERT INTO 用户登录 (用户名, 权限, 密码) VALUES ('李店长', '管理员', 'd41d8cd98f00b204e9800998ecf8427e')",
          "INSERT INTO 商品名称 (名称, 单价) VALUES ('曲奇', '12.50')", "INSERT INTO 客户资料 (姓名, 电话) VALUES ('王', NULL)",
          "INSERT INTO 付款方式 (方式) VALUES ('支付宝')",
          "INSERT INTO 销售记录 (销售票号, 销售时间, 数量, 金额, 收银员) VALUES ('2612110000001', '2026-12-11 08:00:00', '2', '25.00', '李店长')",
          "INSERT INTO 销售详情 (关联, 名称, 数量, 单价, 金额, 折后) SELECT max(ID), '曲奇', '2', '12.50', '25.00', '25.00' FROM 销售记录"})
        QVERIFY2(dir.exec(QString::fromUtf8(sql)), sql);
    // The path the save dialog returns, in the same folder, so the backup can be dumped
    // afterwards.
    const QString backup = dir.file(QStringLiteral("备份 2026.mdb"));

    sequence_ = startWith(dir);
    MainWindow* main = sequence_->mainWindow();
    QVERIFY(main);
    // The dump is taken after start-up, so anything start-up itself wrote is also part of what the
    // backup must match.
    const QStringList before = tablesOf(dir.databasePath());
    QVERIFY(before.contains(QStringLiteral("[销售详情]")));
    // The action opens SalesRecordsWindow, which holds the 按钮_管理数据 button.
    main->findChild<QAction*>(QStringLiteral("统计销售"))->trigger();
    auto* records = main->findChild<SalesRecordsWindow*>();
    QVERIFY(records);
    // The click raises three prompts in this order: the confirmation answered Yes, the save
    // dialog, and the completion notice.
    platform_.prompts.expect(QStringLiteral("确定初始化吗,并备份数据吗 ？"), MessageAnswer::Yes);
    platform_.prompts.expectSaveFile(backup);
    platform_.prompts.expect(QStringLiteral("初始化完成，并已备份！"));
    // The current count is read first, so only the restart caused by the initialisation is
    // checked.
    const int restarts = platform_.programs.restarts;
    QTest::mouseClick(control<QPushButton>(records, QStringLiteral("按钮_管理数据")), Qt::LeftButton);
    QCOMPARE(platform_.programs.restarts, restarts + 1);
    QCOMPARE(finished_->count(), 1);

    // The backup holds every table as it was.
    QCOMPARE(tablesOf(backup), before);

    // The new copy starts before this one has gone, and starts like a first installation.
    auto next = std::make_unique<StartupSequence>(platform_, dir.path());
    // A separate spy, because finished_ belongs to the first sequence.
    QSignalSpy nextFinished(next.get(), &StartupSequence::finished);
    next->start();
    // It must not be refused as a second running copy, even though sequence_ still exists.
    QCOMPARE(nextFinished.count(), 0);
    // The seed rows had switched on direct login for 李店长; a fresh database has no such setting, so
    // the login window must show admin.
    QVERIFY(!next->mainWindow());
    QVERIFY(next->loginWindow() && next->loginWindow()->isVisible());
    QCOMPARE(control<QComboBox>(next->loginWindow(), QStringLiteral("组合框_用户名"))->currentText(), QStringLiteral("admin"));
    // Every table as in a blank database: the seed rows only.
    TestDataDir& blank = newDir();
    // but for the journal, which starts with the initialisation.
    const auto withoutJournal = [](QStringList lines) {
        // Deletes the rows under the [操作日志] header up to the next header. For [A], x, [操作日志], j1,
        // j2, [B]: start is 2, end stops at 5, and remove(3, 2) drops j1 and j2; with no such
        // table start is -1 and nothing is removed.
        const qsizetype start = lines.indexOf(QStringLiteral("[操作日志]"));
        qsizetype end = start + 1;
        while (start >= 0 && end < lines.size() && !lines[end].startsWith(QLatin1Char('['))) ++end;
        if (start >= 0) lines.remove(start + 1, end - start - 1);
        // Also drops lines starting with 操作日志|, such as sqlite_sequence's counter row for that
        // table, whose cells are the table name and its count.
        lines.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("操作日志|")); });
        return lines;
    };
    // Apart from the journal, the initialised file must match a new blank folder row for row.
    QCOMPARE(withoutJournal(tablesOf(dir.databasePath())), withoutJournal(tablesOf(blank.databasePath())));
    const QStringList after = tablesOf(dir.databasePath());
    // The first journal row in rowid order must hold 数据初始化 as a whole cell; the pipes on both
    // sides rule out a partial match.
    QVERIFY(after.at(after.indexOf(QStringLiteral("[操作日志]")) + 1).contains(QStringLiteral("|数据初始化|")));
    next.reset();
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
