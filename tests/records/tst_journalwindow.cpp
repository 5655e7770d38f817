/*
 * Runs the journal window and the login window against a fake platform, each test on a new
 * database in a temporary data folder. Each test opens the journal by triggering the counter's
 * menu action found by its text. cleanup fails the test on any unexpected or unshown prompt, then
 * destroys the window, the database and the folder in that order.
 */
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "FakePlatform.h"
#include "Gui.h"
#include "TestDataDir.h"
#include "counter/MainWindow.h"
#include "records/JournalWindow.h"
#include "startup/LoginWindow.h"
#include "store/Catalogue.h"
#include "store/Database.h"
#include "store/Journal.h"
#include "widgets/ReportListModel.h"

class JournalWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void administratorListsAndChecksTheJournal();
    void cashierMayNotLook();
    void loginSaysHowLongToWait();

private:
    JournalWindow* openJournal(const QString& user);

    FakePlatform platform_;
    std::unique_ptr<TestDataDir> dir_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<MainWindow> counter_;
};

void JournalWindowTest::init() {
    // Expectations and records left by the previous test would otherwise count against this one.
    platform_.prompts.reset();
    platform_.time.set(QDateTime::currentDateTime());
    dir_ = std::make_unique<TestDataDir>();
    db_ = std::make_unique<Database>();
    QVERIFY(db_->open(dir_->databasePath()));
}

void JournalWindowTest::cleanup() {
    // A prompt shown without an expectation, or an expected one never shown, fails the test, with
    // the texts listed one per line.
    QVERIFY2(platform_.prompts.surprises().isEmpty(), qPrintable(platform_.prompts.surprises().join(QLatin1Char('\n'))));
    QVERIFY2(platform_.prompts.pending().isEmpty(), qPrintable(platform_.prompts.pending().join(QLatin1Char('\n'))));
    // The main window holds references to the database and the data folder, so it goes first, then
    // the database, then the folder.
    counter_.reset();
    db_.reset();
    dir_.reset();
}

// Builds the counter as the given user with an empty permission and triggers the menu action with
// the matching text. Returns the journal window this created, or null when the action is absent or
// no journal window appears, as for a refused user.
JournalWindow* JournalWindowTest::openJournal(const QString& user) {
    counter_ = std::make_unique<MainWindow>(platform_, *db_, CurrentUser{user, QString()}, nullptr, dir_->path());
    counter_->show();
    counter_->openCounter();
    QAction* item = nullptr;
    for (QAction* action : counter_->findChildren<QAction*>())
        if (action->text() == QStringLiteral("操作日志")) item = action;
    if (!item) return nullptr;
    item->trigger();
    return counter_->findChild<JournalWindow*>();
}

void JournalWindowTest::administratorListsAndChecksTheJournal() {
    JournalWindow* window = openJournal(QStringLiteral("admin"));
    QVERIFY(window && window->isVisible());
    // The counter names its user and till for what it changes.
    QVERIFY(Catalogue(*db_).add(QStringLiteral("可乐"), QStringLiteral("3")));
    QVERIFY(Catalogue(*db_).add(QStringLiteral("雪碧"), QStringLiteral("3")));
    QTest::mouseClick(control<QPushButton>(window, QStringLiteral("按钮_查询")), Qt::LeftButton);
    QCOMPARE(window->list().rowCount(), 2);
    QCOMPARE(window->list().cell(0, 3), QStringLiteral("admin"));
    QCOMPARE(window->list().cell(0, 4), QStringLiteral("商品"));
    QCOMPARE(window->list().cell(1, 5), QStringLiteral("添加商品“雪碧”"));
    // Filters: another kind, another day.
    auto* kind = control<QComboBox>(window, QStringLiteral("组合框_类别"));
    // Both entries are of the product kind, so another kind leaves no rows.
    kind->setCurrentIndex(kind->findText(QStringLiteral("退货")));
    QTest::mouseClick(control<QPushButton>(window, QStringLiteral("按钮_查询")), Qt::LeftButton);
    QCOMPARE(window->list().rowCount(), 0);

    platform_.prompts.expect(QStringLiteral("校验通过：操作日志共 2 条，没有被改动或删除的记录。"));
    QTest::mouseClick(control<QPushButton>(window, QStringLiteral("按钮_校验")), Qt::LeftButton);

    const QList<Journal::Entry> made = Journal(*db_).entries({}).value();
    // Editing the stored after-text directly in the table, outside Journal, must make the check
    // fail and name that entry's ID; only the start of the message is pinned.
    QVERIFY(db_->execute(QStringLiteral("UPDATE 操作日志 SET 之后 = '名称=雪碧 单价=0.01' WHERE ID = ?"), {made[1].id}));
    platform_.prompts.expectStartingWith(QStringLiteral("校验失败：ID 为 %1 的记录").arg(made[1].id));
    QTest::mouseClick(control<QPushButton>(window, QStringLiteral("按钮_校验")), Qt::LeftButton);
}

void JournalWindowTest::cashierMayNotLook() {
    // Unlike the administrator test, this user gets an ordinary-user row here, so opening the
    // journal shows the refusal and no journal window appears.
    QVERIFY(db_->execute(QStringLiteral("INSERT INTO 用户登录 (用户名, 权限, 密码) VALUES ('小王', '普通用户', 'x')")));
    platform_.prompts.expect(QStringLiteral("只有管理员才能查看操作日志！"));
    QVERIFY(!openJournal(QStringLiteral("小王")));
}

void JournalWindowTest::loginSaysHowLongToWait() {
    LoginWindow login(*db_, platform_.prompts, platform_.time);
    login.show();
    auto* user = control<QComboBox>(&login, QStringLiteral("组合框_用户名"));
    user->showPopup();  // fills from the users table, as a click on the arrow does
    user->hidePopup();
    user->setCurrentIndex(user->findText(QStringLiteral("admin")));
    auto* password = control<QLineEdit>(&login, QStringLiteral("编辑框_密码"));
    // Attempts one to four get the plain wrong-password message; the fifth, first in the next
    // loop, brings the lockout.
    for (int i = 1; i < 5; ++i) {
        platform_.prompts.expect(QStringLiteral("请输入正确的密码！"));
        password->setText(QStringLiteral("wrong"));
        QTest::mouseClick(control<QPushButton>(&login, QStringLiteral("按钮_登录")), Qt::LeftButton);
    }
    // The fake clock is never advanced, so the next attempt still falls inside the 30 seconds.
    // Even with an empty password, it gets the same lockout message instead of a password check.
    for (const char* attempt : {"wrong", ""}) {
        platform_.prompts.expect(QStringLiteral("密码连续输错 5 次，用户“admin”请等 30 秒后再登录。"));
        password->setText(QString::fromUtf8(attempt));
        QTest::mouseClick(control<QPushButton>(&login, QStringLiteral("按钮_登录")), Qt::LeftButton);
    }
    QVERIFY(login.isVisible());
}

QTEST_MAIN(JournalWindowTest)
#include "tst_journalwindow.moc"
