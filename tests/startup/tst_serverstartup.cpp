/*
 * Starts a StartupSequence on a scratch data folder while a live PostgreSQL ServerDatabase is
 * available, with the till's server address given by korvane.ini or by KORVANE_DATABASE_URL. Tests
 * queue the prompts they expect and their answers, call start, then check what the sequence shows,
 * the code its finished signal carries, and that no database file was made in the folder. init
 * gives each test a new folder and server; cleanup removes the environment variable so one test's
 * address cannot reach the next.
 */
#include <sys/stat.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "FakePlatform.h"
#include "Gui.h"
#include "ServerDatabase.h"
#include "ServerForm.h"
#include "TestStore.h"
#include "TestDataDir.h"
#include "counter/MainWindow.h"
#include "platform/TillSettings.h"
#include "startup/LoginWindow.h"
#include "settings/ServerSettingsDialog.h"
#include "startup/StartupSequence.h"

namespace {

// The cannot-connect prompt begins with this text, followed by the address it tried.
const QString unreachable = QStringLiteral("无法连接数据库服务器“");

// Truncate replaces any earlier content; a failing QVERIFY here returns only from this helper.
void writeIni(const TestDataDir& dir, const QByteArray& content) {
    QFile file(dir.file(QStringLiteral("korvane.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

}  // namespace

// A till whose settings name a server: it uses the server or says why not, and never falls back
// to a file of its own.
class ServerStartupTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void settingsFileNamesTheServer();
    void environmentOverridesTheFile();
    void unreachableServerOffersRetrySettingsQuit();
    void settingsDialogMendsTheAddressAtStart();
    void settingsFileThatIsNotIniStopsTheStart_data();
    void settingsFileThatIsNotIniStopsTheStart();
    void loginWindowWritesTheAddressAfterATest();
    void addressThatDoesNotConnectIsNotWritten();

private:
    void start();

    FakePlatform platform_;
    std::unique_ptr<TestDataDir> dir_;
    std::unique_ptr<ServerDatabase> server_;
    std::unique_ptr<StartupSequence> sequence_;
    std::unique_ptr<QSignalSpy> finished_;
};

void ServerStartupTest::init() {
    platform_.prompts.reset();
    dir_ = std::make_unique<TestDataDir>(false);
    server_ = std::make_unique<ServerDatabase>();
    KORVANE_REQUIRE_SERVER(server_->isValid());
}

void ServerStartupTest::cleanup() {
    VERIFY_PROMPTS_SETTLED(platform_.prompts);
    finished_.reset();
    sequence_.reset();
    server_.reset();
    dir_.reset();
    qunsetenv("KORVANE_DATABASE_URL");
}

// The spy exists before start() is called, so a finished signal sent during start is still
// counted, as the failure tests read the count straight after.
void ServerStartupTest::start() {
    sequence_ = std::make_unique<StartupSequence>(platform_, dir_->path());
    finished_ = std::make_unique<QSignalSpy>(sequence_.get(), &StartupSequence::finished);
    sequence_->start();
}

void ServerStartupTest::settingsFileNamesTheServer() {
    writeIni(*dir_, "[database]\nurl=" + server_->address().url().toUtf8() + "\n");
    start();
    QVERIFY(sequence_->loginWindow() && sequence_->loginWindow()->isVisible());
    QCOMPARE(sequence_->database().path(), server_->address().url());
    // The server was given our tables, and nothing was made in the data folder.
    QVERIFY(!QFile::exists(dir_->databasePath()));
    // An empty password confirmed with Return must get the sequence as far as the main window.
    auto* password = control<QLineEdit>(sequence_->loginWindow(), QStringLiteral("编辑框_密码"));
    password->setFocus();
    QTest::keyClick(password, Qt::Key_Return);
    QVERIFY(sequence_->mainWindow());
}

void ServerStartupTest::environmentOverridesTheFile() {
    // The file names an address at port 1, so reaching the real server shows the environment
    // variable wins.
    writeIni(*dir_, "[database]\nurl=postgresql://nobody@127.0.0.1:1/elsewhere\n");
    qputenv("KORVANE_DATABASE_URL", server_->address().url().toUtf8());
    start();
    QVERIFY(sequence_->loginWindow() && sequence_->loginWindow()->isVisible());
    QCOMPARE(sequence_->database().path(), server_->address().url());
}

// Retry makes the sequence try again and raise the same prompt; Cancel then ends it with code 0,
// without a login window or a local file.
void ServerStartupTest::unreachableServerOffersRetrySettingsQuit() {
    writeIni(*dir_, "[database]\nurl=postgresql://postgres@127.0.0.1:1/korvane\n");
    platform_.prompts.expectStartingWith(unreachable, MessageAnswer::Retry);
    platform_.prompts.expectStartingWith(unreachable, MessageAnswer::Cancel);
    start();
    QCOMPARE(finished_->count(), 1);
    QCOMPARE(finished_->first().first().toInt(), 0);
    const Message& asked = platform_.prompts.shown().first().message;
    QCOMPARE(asked.buttons, MessageButtons::RetrySettingsQuit);
    // The prompt must name the host and port it failed on.
    QVERIFY2(asked.text.contains(QStringLiteral("127.0.0.1:1")), qPrintable(asked.text));
    QVERIFY(!QFile::exists(dir_->databasePath()));
    QVERIFY(!sequence_->loginWindow());
}

// Answering Settings opens the server dialog, which answerServerForm fills with the real address
// while the server option is chosen; the start then carries on to the login window.
void ServerStartupTest::settingsDialogMendsTheAddressAtStart() {
    writeIni(*dir_, "[database]\nurl=postgresql://postgres@127.0.0.1:1/korvane\n");
    platform_.prompts.expectStartingWith(unreachable, MessageAnswer::Settings);
    answerServerForm(server_->address(), [](ServerSettingsDialog* dialog) {
        control<QRadioButton>(dialog, QStringLiteral("单选框_服务器"))->click();
    });
    start();
    QVERIFY(sequence_->loginWindow() && sequence_->loginWindow()->isVisible());
    QCOMPARE(TillSettings(dir_->path()).databaseUrl(), server_->address().url());
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(dir_->file(QStringLiteral("korvane.ini"))).constData(), &info), 0);
    // st_mode & 0777 keeps only the permission bits; 0600 means the saved settings, which hold the
    // server address, are readable and writable by their owner alone.
    QCOMPARE(info.st_mode & 0777, 0600u);
}

// Each broken file must be named in a prompt by its line number, or by the unknown key, as with
// uri.
void ServerStartupTest::settingsFileThatIsNotIniStopsTheStart_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("problem");
    QTest::newRow("json") << QByteArray("{\"database\": {\"url\": \"postgresql://x/y\"}}") << "第 1 行";
    QTest::newRow("no equals sign") << QByteArray("[database]\nurl postgresql://x/y\n") << "第 2 行";
    QTest::newRow("misspelt key") << QByteArray("[database]\nuri=postgresql://x/y\n") << "uri";
    QTest::newRow("broken section") << QByteArray("[database\nurl=postgresql://x/y\n") << "第 1 行";
}

void ServerStartupTest::settingsFileThatIsNotIniStopsTheStart() {
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    writeIni(*dir_, content);
    platform_.prompts.expectStartingWith(QStringLiteral("本收银台的设置文件“"));
    start();
    QCOMPARE(finished_->count(), 1);
    // A settings file that cannot be read ends the start with code 1, not 0.
    QCOMPARE(finished_->first().first().toInt(), 1);
    QVERIFY(platform_.prompts.shownTexts().first().contains(problem));
    QVERIFY(!QFile::exists(dir_->databasePath()));
}

void ServerStartupTest::loginWindowWritesTheAddressAfterATest() {
    // A normal scratch folder replaces the init one, so the sequence reaches the login window
    // without a server address.
    dir_ = std::make_unique<TestDataDir>();
    start();
    QVERIFY(sequence_->loginWindow());
    platform_.prompts.expect(QStringLiteral("服务器设置已保存，程序将重新启动以使用新的设置。"));
    answerServerForm(server_->address(), [](ServerSettingsDialog* dialog) {
        control<QRadioButton>(dialog, QStringLiteral("单选框_服务器"))->click();
    });
    QTest::mouseClick(control<QPushButton>(sequence_->loginWindow(), QStringLiteral("按钮_服务器设置")), Qt::LeftButton);
    // Saving a server address from the login window triggers a restart, counted once by the
    // platform.
    QCOMPARE(platform_.programs.restarts, 1);
    QCOMPARE(TillSettings(dir_->path()).databaseUrl(), server_->address().url());
}

void ServerStartupTest::addressThatDoesNotConnectIsNotWritten() {
    // The comment line must survive, since the test compares the whole file byte for byte
    // afterwards.
    writeIni(*dir_, "; kept as it is\n[database]\nurl=" + server_->address().url().toUtf8() + "\n");
    const QByteArray before = [this] {
        QFile f(dir_->file(QStringLiteral("korvane.ini")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    TillSettings settings(dir_->path());
    ServerSettingsDialog dialog(settings, platform_.prompts);
    dialog.show();
    ServerAddress wrong = server_->address();
    // A database name the server does not have, so the connection test fails and the settings must
    // stay unsaved.
    wrong.database = QStringLiteral("no_such_shop");
    platform_.prompts.expectStartingWith(QStringLiteral("设置没有保存。"));
    answerServerForm(wrong, [](ServerSettingsDialog* shown) {
        control<QRadioButton>(shown, QStringLiteral("单选框_服务器"))->click();
    });
    // Gives the dialog's handling time to run before the prompt and the file are checked.
    QTest::qWait(50);
    QVERIFY(platform_.prompts.shownTexts().first().contains(QStringLiteral("no_such_shop")));
    QFile f(dir_->file(QStringLiteral("korvane.ini")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

QTEST_MAIN(ServerStartupTest)
#include "tst_serverstartup.moc"
