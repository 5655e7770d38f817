/*
 * Builds a dialog that edits one existing account, identified by userId_, from the shared user
 * form. The name is shown read-only and the permission box starts on the stored permission. The
 * password boxes may be left empty to keep the old password. modifyUser checks the password pair,
 * then asks Accounts to change the permission and password. It reports success, a refusal that
 * would leave no administrator, or the store's problem.
 */
#include "settings/ModifyUserDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "platform/Prompter.h"
#include "settings/UserForm.h"
#include "store/Accounts.h"
#include "store/Database.h"
#include "store/StoreProblem.h"
#include "widgets/AccessibleNames.h"
#include "widgets/ScreenFit.h"

ModifyUserDialog::ModifyUserDialog(Database& db, Prompter& prompter, qint64 userId, const QString& name,
                                   const QString& permission, QWidget* parent)
    : QDialog(parent), db_(db), prompter_(prompter), userId_(userId) {
    setObjectName(QStringLiteral("ModifyUserDialog"));
    setWindowTitle(QStringLiteral("销售Korvane"));
    resize(452, 280);

    const UserForm form = UserForm::build(
        this, "修改",
        QStringLiteral("\n 普通用户不和管理元区别：\n\n 1.不可设置店铺信息\n\n 2.没有管理用户的权限\n\n"
                       " 3.不可删除收银员\n\n 4.不可删除销售记录\n\n 5.不可取消包保存销售记录\n."));
    name_ = form.name;
    password_ = form.password;
    confirmation_ = form.confirmation;
    permission_ = form.permission;
    // The name can only be shown here: it is read-only, reached by click rather than Tab, and
    // centred.
    name_->setText(name);
    name_->setReadOnly(true);
    name_->setFocusPolicy(Qt::ClickFocus);
    name_->setAlignment(Qt::AlignCenter);
    for (QLineEdit* box : {password_, confirmation_}) box->setPlaceholderText(QStringLiteral("不修改密码请留空"));
    // The third entry is empty text, so a stored empty permission is found by findText and is
    // selected rather than inserted.
    permission_->addItems({Accounts::administrator(), Accounts::ordinaryUser(), QString()});
    // A permission the list does not know (from older data) is shown as stored.
    if (permission_->findText(permission) < 0) permission_->insertItem(2, permission);
    permission_->setCurrentText(permission);
    QPushButton* modifyButton = form.action;
    QPushButton* closeButton = form.close;

    // Focus starts on the password, since the name cannot be edited.
    password_->setFocus();
    connect(modifyButton, &QPushButton::clicked, this, &ModifyUserDialog::modifyUser);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    nameInputsAfterLabels(this);
    fitOnScreen(this);
}

void ModifyUserDialog::modifyUser() {
    const QString password = password_->text();
    const auto tell = [this](const QString& text) { prompter_.tell(this, text); };
    // An empty pair keeps the password; a new one must be typed the same way twice.
    if (password != confirmation_->text()) return tell(QStringLiteral("密码输入不一致，请重新输入！！"));
    // The quote check runs on the password only; the confirmation already matched it.
    if (!Accounts::passwordAllowed(password)) return tell(QStringLiteral("密码中不能含有引号（' 或 \"）！"));
    // The permission is sent as the box shows it, which may be the empty entry or an inserted
    // unlisted value.
    switch (Accounts(db_).modify(userId_, permission_->currentText(), password)) {
        case Accounts::Result::Done:
            tell(QStringLiteral("修改成功！下次登录生效！"));
            emit userModified();
            break;
        case Accounts::Result::LastAdministrator:
            tell(QStringLiteral("至少需要保留一个管理员！"));
            break;
        default:
            tell(failureMessage(QStringLiteral("数据修改失败！"), db_.problem()));
            break;
    }
}
