/*
 * Builds the login dialog and checks the typed name and password through Accounts. It reports the
 * outcome with signals instead of closing itself. The user list is reread from the database each
 * time it is about to drop down. Escape and the close button become quitRequested. A successful
 * login may first store the name for direct login, then emits loggedIn; whoever connects these
 * signals decides what happens next.
 */
#include "startup/LoginWindow.h"

#include "platform/Clock.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Prompter.h"
#include "startup/Banner.h"
#include "store/Accounts.h"
#include "store/Database.h"
#include "store/ShopSettings.h"
#include "store/StoreProblem.h"
#include "widgets/AccessibleNames.h"
#include "widgets/DropDownEdit.h"
#include "widgets/QueryFill.h"
#include "widgets/ScreenFit.h"

LoginWindow::LoginWindow(Database& db, Prompter& prompter, Clock& clock, QWidget* parent)
    : QDialog(parent), db_(db), prompter_(prompter), clock_(clock) {
    setObjectName(QStringLiteral("LoginWindow"));
    setWindowTitle(QStringLiteral("登录"));

    auto* banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("图片框1"));
    // The banner is drawn 341 wide, the same width as the window's fixed size set below.
    banner->setPixmap(loginBanner(341, 80));
    banner->setFixedHeight(80);

    auto* userLabel = new QLabel(QStringLiteral("用户名："), this);
    userLabel->setObjectName(QStringLiteral("标签_用户名"));
    userName_ = new DropDownEdit(false, this);
    userName_->setObjectName(QStringLiteral("组合框_用户名"));
    userLabel->setBuddy(userName_);

    auto* passwordLabel = new QLabel(QStringLiteral("密 码："), this);
    passwordLabel->setObjectName(QStringLiteral("标签_密码"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("编辑框_密码"));
    password_->setEchoMode(QLineEdit::Password);
    passwordLabel->setBuddy(password_);

    directLogin_ = new QCheckBox(QStringLiteral("下次直接登录"), this);
    directLogin_->setObjectName(QStringLiteral("选择框1"));

    loginButton_ = new QPushButton(QStringLiteral("登录"), this);
    loginButton_->setObjectName(QStringLiteral("按钮_登录"));
    loginButton_->setDefault(true);
    auto* quitButton = new QPushButton(QStringLiteral("退出"), this);
    quitButton->setObjectName(QStringLiteral("按钮_退出"));
    // With autoDefault off, focusing Quit or Server settings does not make them the default
    // button, so Enter in the fields still logs in.
    quitButton->setAutoDefault(false);

    auto* serverButton = new QPushButton(QStringLiteral("服务器设置…"), this);
    serverButton->setObjectName(QStringLiteral("按钮_服务器设置"));
    serverButton->setAutoDefault(false);

    auto* hint = new QLabel(QStringLiteral("[用户名“admin”初始密码为空]"), this);
    hint->setObjectName(QStringLiteral("标签1"));
    hint->setAlignment(Qt::AlignCenter);

    auto* form = new QGridLayout;
    form->setContentsMargins(40, 12, 40, 0);
    form->setVerticalSpacing(10);
    form->addWidget(userLabel, 0, 0);
    form->addWidget(userName_, 0, 1);
    form->addWidget(passwordLabel, 1, 0);
    form->addWidget(password_, 1, 1);
    form->addWidget(directLogin_, 2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(40, 0, 40, 0);
    buttons->addWidget(loginButton_);
    buttons->addSpacing(30);
    buttons->addWidget(quitButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(banner);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->addStretch();
    layout->addWidget(hint);
    auto* serverRow = new QHBoxLayout;
    serverRow->setContentsMargins(0, 0, 8, 0);
    serverRow->addStretch();
    serverRow->addWidget(serverButton);
    layout->addLayout(serverRow);

    connect(userName_, &DropDownEdit::aboutToDropDown, this, &LoginWindow::refillUserNames);
    connect(loginButton_, &QPushButton::clicked, this, &LoginWindow::logIn);
    connect(quitButton, &QPushButton::clicked, this, &LoginWindow::quitRequested);
    connect(serverButton, &QPushButton::clicked, this, &LoginWindow::serverSettingsRequested);
    nameInputsAfterLabels(this);
    // The old program's size, grown where the desktop's text is larger than it was made for.
    setFixedSize(QSize(341, 315).expandedTo(minimumSizeHint()));
    fitOnScreen(this);
}

void LoginWindow::presetUserName(const QString& name) {
    // replaceItems drops the previous list. An empty name leaves "admin" as the only choice.
    userName_->replaceItems({name.isEmpty() ? QStringLiteral("admin") : name});
}

void LoginWindow::refillUserNames() {
    // The list is reread on every drop-down, so users added after the window opened still appear;
    // names come from column 0 of each row.
    fillComboFromRows(*userName_, Accounts(db_).users(), 0, false, prompter_, this);
}

// Escape and the close button do not hide the dialog. They emit quitRequested, and StartupSequence
// ends the program, which hides the window.
void LoginWindow::reject() { emit quitRequested(); }

void LoginWindow::logIn() {
    const QString name = userName_->currentText();
    // An empty name is stopped before the database is touched.
    if (name.isEmpty()) {
        prompter_.tell(this, QStringLiteral("用户名不能为空！"), MessageIcon::None, QStringLiteral("提示"));
        return;
    }
    const QString password = password_->text();
    // Any password with a single or double quote is refused with a message, before the account
    // lookup runs.
    if (password.contains(QLatin1Char('\'')) || password.contains(QLatin1Char('"'))) {
        prompter_.tell(this, QStringLiteral("密码里存在注入语句!"), MessageIcon::Information);
        return;
    }
    QString permission;
    int wait = 0;
    // checkLogin fills permission on success and wait (seconds) when the user is locked out. The
    // time comes from the injected clock, so the lockout follows Clock rather than the system
    // time.
    switch (Accounts(db_).checkLogin(name, password, permission, clock_.now(), &wait)) {
        case Accounts::Login::Failed:
            prompter_.tell(this, QStringLiteral("查询失败！"), MessageIcon::Information);
            return;
        case Accounts::Login::Refused:
            prompter_.tell(this, QStringLiteral("请输入正确的密码！"), MessageIcon::None,
                           QStringLiteral("提示："));
            return;
        case Accounts::Login::Locked:
            prompter_.tell(this, QStringLiteral("密码连续输错 %1 次，用户“%2”请等 %3 秒后再登录。")
                                     .arg(Accounts::allowedFailures)
                                     .arg(name)
                                     .arg(wait),
                           MessageIcon::Warning, QStringLiteral("提示："));
            return;
        case Accounts::Login::Accepted:
            break;
    }
    // The user is fixed before rememberLogin runs: a failure to store the name only shows a
    // message, and loggedIn is still emitted. Leaving the box unchecked never turns direct login
    // off here.
    const CurrentUser current{name, permission};
    // Direct login is turned on only by a login that succeeds with the box checked.
    if (directLogin_->isChecked() && !ShopSettings(db_).rememberLogin(name)) {
        prompter_.tell(this, failureMessage(QStringLiteral("数据执行失败！！"), db_.problem()));
    }
    // The dialog stays visible; StartupSequence::openMainWindow hides it after the main window is
    // shown.
    emit loggedIn(current);
}
