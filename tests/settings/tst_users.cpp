/*
 * Drives the user tab of the settings window against a scratch database. init gives each test a
 * fresh data folder whose 用户登录 table holds an admin row plus the two ordinary users it inserts, so
 * the list starts as admin, 小王, 老李. A test then calls open, clicks the tab's add, modify or delete
 * button, and checks both the table (through SQL on dir_) and the rows the list shows. Every
 * prompt goes through platform_.prompts: a test queues the message it expects, with the answer to
 * give, before the click that raises it, and cleanup checks the queue has settled.
 */
#include <QComboBox>
#include <QTabWidget>

#include "FakePlatform.h"
#include "ListDriving.h"
#include "TestDataDir.h"
#include "settings/AddUserDialog.h"
#include "settings/ModifyUserDialog.h"
#include "settings/SettingsWindow.h"
#include "store/Database.h"
#include "store/PasswordHash.h"
#include "store/PrintOptions.h"
#include "store/TextRules.h"

// The cashiers' tab and its two dialogs, checked in 用户登录.
namespace {

// "=password": a salted hash that takes that password; anything else: exactly that text.
void storedAs(const QString& stored, const QString& expected) {
    // Without the leading '=' the stored text must match exactly, as with the plaintext 'a' seeded
    // in init or the admin digest in the last modify case.
    if (!expected.startsWith(QLatin1Char('='))) {
        QCOMPARE(stored, expected);
        return;
    }
    // renew starts true, so the check below only passes if verify wrote false, meaning the fresh
    // hash needs no renewing.
    bool renew = true;
    QVERIFY2(stored.startsWith(QStringLiteral("$argon2id$")), qPrintable(stored));
    // mid(1) drops the '=' marker, so "=新密码" is verified against 新密码.
    QVERIFY(PasswordHash::verify(stored, expected.mid(1), &renew));
    QVERIFY(!renew);
}

}  // namespace

class UsersTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void addUser_data();
    void addUser();
    void addDialogStaysOpenForTheNextUser();
    void modifyUser_data();
    void modifyUser();
    void modifyNeedsASelectedRow();
    void deleteUser_data();
    void deleteUser();
    void deleteRightAfterADeletion();
    void lastAdministratorCannotBeDeleted();
    void disableDirectLogin();

private:
    // Defaults to being logged in as admin with 管理员 permission; the delete and direct-login tests
    // pass other users.
    SettingsWindow* open(const CurrentUser& user = {QStringLiteral("admin"), QStringLiteral("管理员")});
    QTreeView* users() const { return control<QTreeView>(window_.get(), QStringLiteral("超级列表框2")); }
    // Single quotes are doubled so a name such as O'Brien stays inside the SQL literal; ORDER BY
    // ID fixes which row comes first if the name matches more than one.
    QString user(const QString& name, const char* column) const {
        return dir_->scalar(QStringLiteral("SELECT ") + QString::fromUtf8(column) +
                            QStringLiteral(" FROM 用户登录 WHERE 用户名 = '") +
                            QString(name).replace(QLatin1Char('\''), QStringLiteral("''")) +
                            QStringLiteral("' ORDER BY ID"));
    }
    // Returned as text, so tests compare it with strings such as "3" and "4".
    QString userCount() const { return dir_->scalar(QStringLiteral("SELECT count(*) FROM 用户登录")); }
    AddUserDialog* openAdd();
    ModifyUserDialog* openModify(int row);
    static void fill(QWidget* dialog, const QString& name, const QString& password,
                     const QString& confirmation, const QString& permission);

    FakePlatform platform_;
    std::unique_ptr<TestDataDir> dir_;
    std::unique_ptr<Database> db_;
    PrintOptions printOptions_;
    bool saveSalesRecords_ = true;
    std::unique_ptr<SettingsWindow> window_;
};

// The two seeded users get IDs 20 and 21 and the plaintext passwords 'a' and 'b', so the modify
// cases can prove a password was left untouched by finding 'a' still stored.
void UsersTest::init() {
    platform_.prompts.reset();
    dir_ = std::make_unique<TestDataDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(
        dir_->exec(QStringLiteral("INSERT INTO 用户登录 (ID, 用户名, 权限, 密码) VALUES "
                                  "(20, '小王', '普通用户', 'a'), (21, '老李', '普通用户', 'b')")));
}

// The window was built on *db_, so it is destroyed before the database, and the database before
// the folder that holds its file.
void UsersTest::cleanup() {
    VERIFY_PROMPTS_SETTLED(platform_.prompts);
    window_.reset();
    db_.reset();
    dir_.reset();
}

// Returns nullptr on any failure so each caller can wrap it in QVERIFY; a fresh Database is made
// each time, which lets a test reopen after changing the table directly.
SettingsWindow* UsersTest::open(const CurrentUser& current) {
    db_ = std::make_unique<Database>();
    if (!db_->open(dir_->databasePath())) return nullptr;
    window_ = std::make_unique<SettingsWindow>(platform_, *db_, current, printOptions_, saveSalesRecords_,
                                               QStringLiteral("0000000000002"));
    window_->show();
    // The user tab is selected before waiting for exposure so the list is on screen when the test
    // clicks rows in it.
    control<QTabWidget>(window_.get(), QStringLiteral("高级选择夹1"))
        ->setCurrentIndex(SettingsWindow::UserTab);
    if (!QTest::qWaitForWindowExposed(window_.get())) return nullptr;
    return window_.get();
}

// A dialog that exists but is hidden counts as not opened, so a click that only raised a prompt
// makes QVERIFY(dialog) fail.
AddUserDialog* UsersTest::openAdd() {
    QTest::mouseClick(control<QPushButton>(window_.get(), QStringLiteral("按钮_添加1")), Qt::LeftButton);
    auto* dialog = window_->findChild<AddUserDialog*>();
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

// A row is selected first; modifyNeedsASelectedRow covers clicking the button with nothing
// selected.
ModifyUserDialog* UsersTest::openModify(int row) {
    clickRow(users(), row);
    QTest::mouseClick(control<QPushButton>(window_.get(), QStringLiteral("按钮_修改1")), Qt::LeftButton);
    auto* dialog = window_->findChild<ModifyUserDialog*>();
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

void UsersTest::fill(QWidget* dialog, const QString& name, const QString& password,
                     const QString& confirmation, const QString& permission) {
    auto* nameBox = control<QLineEdit>(dialog, QStringLiteral("编辑框_yhm"));
    // The modify dialog's name box is read-only, so the name is only typed in the add dialog.
    if (!nameBox->isReadOnly()) retype(nameBox, name);
    retype(control<QLineEdit>(dialog, QStringLiteral("编辑框_mm")), password);
    retype(control<QLineEdit>(dialog, QStringLiteral("编辑框8")), confirmation);
    auto* permissionBox = control<QComboBox>(dialog, QStringLiteral("组合框_qx"));
    // findText gives -1 for text the box does not hold, such as the empty permission in the "empty
    // permission refused" case, and index -1 leaves the combo box with no current item.
    permissionBox->setCurrentIndex(permissionBox->findText(permission));
}

void UsersTest::addUser_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("permission");
    // An empty message means the user must be added; otherwise it is the prompt the add button
    // must raise, with nothing stored.
    QTest::addColumn<QString>("message");  // empty: added
    QTest::newRow("ordinary user") << "小张"
                                   << "123"
                                   << "123"
                                   << "普通用户"
                                   << "";
    QTest::newRow("apostrophe in the name") << "O'Brien"
                                            << "pw"
                                            << "pw"
                                            << "管理员"
                                            << "";
    QTest::newRow("empty name") << ""
                                << "1"
                                << "1"
                                << "普通用户"
                                << "用户不能为空！";
    QTest::newRow("empty password") << "小张"
                                    << ""
                                    << ""
                                    << "普通用户"
                                    << "密码不能为空！";
    QTest::newRow("no confirmation") << "小张"
                                     << "1"
                                     << ""
                                     << "普通用户"
                                     << "请输入确认密码！";
    QTest::newRow("different confirmation") << "小张"
                                            << "123"
                                            << "124"
                                            << "普通用户"
                                            << "密码输入不一致，请重新输入！！";
    QTest::newRow("quote in the password") << "小张"
                                           << "a'b"
                                           << "a'b"
                                           << "普通用户"
                                           << "密码中不能含有引号（' 或 \"）！";
    QTest::newRow("name taken") << "小王"
                                << "1"
                                << "1"
                                << "管理员"
                                << "该用户名已存在，请换一个用户名！";
    // ADMIN is refused because admin exists, so the name check ignores letter case.
    QTest::newRow("name taken in other letters") << "ADMIN"
                                                 << "1"
                                                 << "1"
                                                 << "普通用户"
                                                 << "该用户名已存在，请换一个用户名！";
    // 51 copies of 'u' are one over the 50-character limit the expected message states.
    QTest::newRow("name of 51 characters") << QString(51, QLatin1Char('u')) << "1"
                                           << "1"
                                           << "普通用户"
                                           << "添加失败！\n“用户名”太长：最多 50 个字，现在是 51 个字。";
}

void UsersTest::addUser() {
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, permission);
    QFETCH(QString, message);
    QVERIFY(open());
    AddUserDialog* dialog = openAdd();
    QVERIFY(dialog);
    QCOMPARE(control<QComboBox>(dialog, QStringLiteral("组合框_qx"))->currentText(),
             QStringLiteral("普通用户"));
    QCOMPARE(control<QLineEdit>(dialog, QStringLiteral("编辑框_mm"))->echoMode(), QLineEdit::Password);
    fill(dialog, name, password, confirmation, permission);
    // The expectation is queued before the click because the prompt is raised while the click is
    // handled.
    if (!message.isEmpty()) platform_.prompts.expect(message);
    QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("按钮1")), Qt::LeftButton);
    if (message.isEmpty()) {
        // Three starting rows plus the new one give 4; column 0 numbers the rows 1..n rather than
        // showing IDs, since the seeded IDs are 20 and 21, so the new last row shows 4.
        QCOMPARE(userCount(), QStringLiteral("4"));
        QCOMPARE(user(name, "权限"), permission);
        storedAs(user(name, "密码"), QLatin1Char('=') + password);
        QCOMPARE(shownColumn(users(), 1).last(), name);
        QCOMPARE(shownColumn(users(), 0).last(), QStringLiteral("4"));
    } else {
        // A refusal leaves both the table and the list at the three starting rows.
        QCOMPARE(userCount(), QStringLiteral("3"));
        QCOMPARE(users()->model()->rowCount(), 3);
    }
}

// After a successful add the dialog stays open, non-modal and filled in, so only the name needs
// retyping to add a second user with the same password and permission.
void UsersTest::addDialogStaysOpenForTheNextUser() {
    QVERIFY(open());
    AddUserDialog* dialog = openAdd();
    fill(dialog, QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("普通用户"));
    QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("按钮1")), Qt::LeftButton);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QCOMPARE(control<QLineEdit>(dialog, QStringLiteral("编辑框_yhm"))->text(), QStringLiteral("甲"));
    retype(control<QLineEdit>(dialog, QStringLiteral("编辑框_yhm")), QStringLiteral("乙"));
    QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("按钮1")), Qt::LeftButton);
    // Both added users appear after the three starting rows, in the order they were added.
    QCOMPARE(shownColumn(users(), 1), (QStringList{"admin", "小王", "老李", "甲", "乙"}));
    QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("按钮2")), Qt::LeftButton);
    // 按钮2 closes the dialog; QTRY_VERIFY keeps processing events until it is no longer a child of
    // the window.
    QTRY_VERIFY(!window_->findChild<AddUserDialog*>());
}

void UsersTest::modifyUser_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("permission");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("storedPermission");
    QTest::addColumn<QString>("storedPassword");  // "=password": a new hash of it; else the stored text kept
    // With both password boxes left empty only the permission changes and the stored 'a' is kept
    // as it was.
    QTest::newRow("permission only keeps the password") << 1 << ""
                                                        << ""
                                                        << "管理员"
                                                        << "修改成功！下次登录生效！"
                                                        << "管理员"
                                                        << "a";
    QTest::newRow("new password typed twice") << 1 << "新密码"
                                              << "新密码"
                                              << "普通用户"
                                              << "修改成功！下次登录生效！"
                                              << "普通用户" << "=新密码";
    QTest::newRow("confirmation differs") << 1 << "新密码"
                                          << "新"
                                          << "管理员"
                                          << "密码输入不一致，请重新输入！！"
                                          << "普通用户"
                                          << "a";
    // A confirmation typed without a password still counts as a mismatch, and nothing is changed.
    QTest::newRow("only the confirmation typed") << 1 << ""
                                                 << "x"
                                                 << "管理员"
                                                 << "密码输入不一致，请重新输入！！"
                                                 << "普通用户"
                                                 << "a";
    // findText("") is -1, so the permission box ends up empty and the change is refused.
    QTest::newRow("empty permission refused") << 1 << ""
                                              << ""
                                              << ""
                                              << "数据修改失败！\n“权限”不能为空。"
                                              << "普通用户"
                                              << "a";
    // Row 0 is admin, the only 管理员, so the demotion is refused and its stored password must still
    // equal passwordDigest(QString()).
    QTest::newRow("last administrator kept") << 0 << ""
                                             << ""
                                             << "普通用户"
                                             << "至少需要保留一个管理员！"
                                             << "管理员" << passwordDigest(QString());
}

// Every modify case expects a prompt, success or refusal, and the dialog must stay visible either
// way.
void UsersTest::modifyUser() {
    QFETCH(int, row);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, permission);
    QFETCH(QString, message);
    QFETCH(QString, storedPermission);
    QFETCH(QString, storedPassword);
    QVERIFY(open());
    ModifyUserDialog* dialog = openModify(row);
    QVERIFY(dialog);
    QVERIFY(dialog->windowModality() != Qt::NonModal);
    // The name comes from the list's second column, so the row index picks both the list row and
    // the table row that are checked.
    const QString name = shownColumn(users(), 1).at(row);
    auto* nameBox = control<QLineEdit>(dialog, QStringLiteral("编辑框_yhm"));
    QCOMPARE(nameBox->text(), name);
    QVERIFY(nameBox->isReadOnly());
    QCOMPARE(control<QComboBox>(dialog, QStringLiteral("组合框_qx"))->currentText(),
             shownColumn(users(), 2).at(row));
    QVERIFY(control<QLineEdit>(dialog, QStringLiteral("编辑框_mm"))->text().isEmpty());
    fill(dialog, name, password, confirmation, permission);
    platform_.prompts.expect(message);
    QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("按钮1")), Qt::LeftButton);
    QCOMPARE(user(name, "权限"), storedPermission);
    storedAs(user(name, "密码"), storedPassword);
    // The list's permission column must show what the table now holds, so a refusal leaves the
    // shown value as it was.
    QCOMPARE(shownColumn(users(), 2).at(row), storedPermission);
    QVERIFY(dialog->isVisible());
}

void UsersTest::modifyNeedsASelectedRow() {
    QVERIFY(open());
    platform_.prompts.expect(QStringLiteral("请选择要修改的行！"));
    QTest::mouseClick(control<QPushButton>(window_.get(), QStringLiteral("按钮_修改1")), Qt::LeftButton);
    // The no-selection notice has the title 提示： rather than a question.
    QCOMPARE(platform_.prompts.shown().last().message.title, QStringLiteral("提示："));
    QVERIFY(!window_->findChild<ModifyUserDialog*>());

    // A second administrator may be demoted; the list keeps the user selected afterwards.
    QVERIFY(dir_->exec(QStringLiteral("UPDATE 用户登录 SET 权限 = '管理员' WHERE ID = 21")));
    // The window is dropped before reopening so the list reloads with 老李 now a second
    // administrator; open replaces db_ as well.
    window_.reset();
    QVERIFY(open());
    ModifyUserDialog* dialog = openModify(0);
    auto* permissionBox = control<QComboBox>(dialog, QStringLiteral("组合框_qx"));
    permissionBox->setCurrentIndex(permissionBox->findText(QStringLiteral("普通用户")));
    platform_.prompts.expect(QStringLiteral("修改成功！下次登录生效！"));
    QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("按钮1")), Qt::LeftButton);
    QCOMPARE(user(QStringLiteral("admin"), "权限"), QStringLiteral("普通用户"));
    // After the update the edited row must still be selected.
    QVERIFY(users()->selectionModel()->isRowSelected(0, QModelIndex()));
}

void UsersTest::deleteUser_data() {
    QTest::addColumn<QString>("loggedIn");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("message");
    // Ok answers plain notices; No and Yes answer the delete confirmation.
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("the logged-in user") << "admin" << 0 << "当前用户(admin)正在使用，无法删除！"
                                        << MessageAnswer::Ok << QStringList{"admin", "小王", "老李"};
    // The login finds the name whatever its letter case, so the guard does the same.
    QTest::newRow("the logged-in user, typed in capitals")
        << "ADMIN" << 0 << "当前用户(admin)正在使用，无法删除！" << MessageAnswer::Ok
        << QStringList{"admin", "小王", "老李"};
    QTest::newRow("another user, No") << "admin" << 1 << "真的要删除用户 小王 吗？" << MessageAnswer::No
                                      << QStringList{"admin", "小王", "老李"};
    QTest::newRow("another user, Yes")
        << "admin" << 1 << "真的要删除用户 小王 吗？" << MessageAnswer::Yes << QStringList{"admin", "老李"};
}

// Opens as loggedIn with 管理员 permission, so the self-deletion guard is exercised for admin and
// ADMIN alike.
void UsersTest::deleteUser() {
    QFETCH(QString, loggedIn);
    QFETCH(int, row);
    QFETCH(QString, message);
    QFETCH(MessageAnswer, answer);
    QFETCH(QStringList, left);
    QVERIFY(open({loggedIn, QStringLiteral("管理员")}));
    clickRow(users(), row);
    platform_.prompts.expect(message, answer);
    QTest::mouseClick(control<QPushButton>(window_.get(), QStringLiteral("按钮_删除1")), Qt::LeftButton);
    // Only confirmations are checked for a negative default button; the Ok cases are plain
    // notices.
    if (answer != MessageAnswer::Ok)
        QCOMPARE(platform_.prompts.shown().last().message.defaultButton, DefaultButton::Negative);
    // group_concat over the ID-ordered names gives, for example, "admin,老李" once 小王 is deleted.
    QCOMPARE(dir_->scalar(QStringLiteral(
                 "SELECT group_concat(用户名, ',') FROM (SELECT 用户名 FROM 用户登录 ORDER BY ID)")),
             left.join(QLatin1Char(',')));
    QCOMPARE(shownColumn(users(), 1), left);
    // The number column is rebuilt after a deletion: with two rows left the last one shows 2.
    QCOMPARE(shownColumn(users(), 0).last(), QString::number(left.size()));
}

// Once 老李 is deleted no row stays selected, so a second click on delete asks for a selection and
// the count stays at 3 - 1 = 2.
void UsersTest::deleteRightAfterADeletion() {
    QVERIFY(open());
    clickRow(users(), 2);
    platform_.prompts.expect(QStringLiteral("真的要删除用户 老李 吗？"), MessageAnswer::Yes);
    QTest::mouseClick(control<QPushButton>(window_.get(), QStringLiteral("按钮_删除1")), Qt::LeftButton);
    platform_.prompts.expect(QStringLiteral("请选择要删除的行！"));
    QTest::mouseClick(control<QPushButton>(window_.get(), QStringLiteral("按钮_删除1")), Qt::LeftButton);
    QCOMPARE(platform_.prompts.shown().last().message.title, QStringLiteral("提示："));
    QCOMPARE(userCount(), QStringLiteral("2"));
}

void UsersTest::lastAdministratorCannotBeDeleted() {
    // Logged in under a name no longer listed (direct login of a removed user).
    QVERIFY(open({QStringLiteral("店长"), QStringLiteral("管理员")}));
    clickRow(users(), 0);
    platform_.prompts.expect(QStringLiteral("至少需要保留一个管理员！"));
    QTest::mouseClick(control<QPushButton>(window_.get(), QStringLiteral("按钮_删除1")), Qt::LeftButton);
    QCOMPARE(user(QStringLiteral("admin"), "权限"), QStringLiteral("管理员"));
}

// The direct-login flag is set to '1' first and must read '0' afterwards, even when an ordinary
// user (小王) clicks the button.
void UsersTest::disableDirectLogin() {
    QVERIFY(dir_->exec(QStringLiteral("UPDATE 配置文件 SET 直接登录 = '1'")));
    QVERIFY(open({QStringLiteral("小王"), QStringLiteral("普通用户")}));
    platform_.prompts.expect(QStringLiteral("设置成功！"));
    QTest::mouseClick(control<QPushButton>(window_.get(), QStringLiteral("按钮_取消直接登录")),
                      Qt::LeftButton);
    // This notice is titled 提示, without the colon that the selection notices carry.
    QCOMPARE(platform_.prompts.shown().last().message.title, QStringLiteral("提示"));
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT 直接登录 FROM 配置文件")), QStringLiteral("0"));
}

QTEST_MAIN(UsersTest)
#include "tst_users.moc"
