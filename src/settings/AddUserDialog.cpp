/*
 * Builds a dialog for creating an account from the shared user form, and adds the account when
 * every input passes. addUser checks the inputs in a fixed order and stops at the first failure
 * with its own message. It then asks Accounts to add the user and emits userAdded on success.
 * Otherwise it tells the user that the name is taken, or gives the database's recorded problem.
 */
#include "settings/AddUserDialog.h"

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

AddUserDialog::AddUserDialog(Database& db, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), prompter_(prompter) {
    setObjectName(QStringLiteral("AddUserDialog"));
    setWindowTitle(QStringLiteral("销售Korvane"));
    resize(389, 295);

    // The shared form supplies the name, password, confirmation and permission inputs, the action
    // and close buttons, and the text that explains how the two permissions differ.
    const UserForm form = UserForm::build(
        this, "添加",
        QStringLiteral("*普通用户和管理员区别：\n\n1.不可设置店铺信息\n\n2.没有管理用户的权限\n\n"
                       "3.不可更改销售票号、收银员\n\n4.不可删除销售记录\n\n5.不可取消“保存销售记录。"));
    name_ = form.name;
    password_ = form.password;
    confirmation_ = form.confirmation;
    permission_ = form.permission;
    permission_->addItems({Accounts::administrator(), Accounts::ordinaryUser()});
    // The lesser permission unless an administrator is really meant.
    permission_->setCurrentText(Accounts::ordinaryUser());
    QPushButton* addButton = form.action;
    QPushButton* closeButton = form.close;

    connect(addButton, &QPushButton::clicked, this, &AddUserDialog::addUser);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    nameInputsAfterLabels(this);
    fitOnScreen(this);
}

void AddUserDialog::addUser() {
    const QString name = name_->text();
    const QString password = password_->text();
    const QString permission = permission_->currentText();
    // The lambda returns void, so each check below can return its refusal and stop at once.
    const auto refuse = [this](const QString& text) { prompter_.tell(this, text); };
    if (name.isEmpty()) return refuse(QStringLiteral("用户不能为空！"));
    if (password.isEmpty()) return refuse(QStringLiteral("密码不能为空！"));
    if (confirmation_->text().isEmpty()) return refuse(QStringLiteral("请输入确认密码！"));
    if (permission.isEmpty()) return refuse(QStringLiteral("请选择权限！"));
    // The two boxes are compared only after both are known to hold text, so two empty boxes report
    // the missing password rather than a mismatch.
    if (password != confirmation_->text()) return refuse(QStringLiteral("密码输入不一致，请重新输入！！"));
    if (!Accounts::passwordAllowed(password))
        return refuse(QStringLiteral("密码中不能含有引号（' 或 \"）！"));
    // A fresh Accounts is made on the shared database for this one call.
    switch (Accounts(db_).add(name, permission, password)) {
        case Accounts::Result::Done:
            emit userAdded();
            break;
        case Accounts::Result::NameTaken:
            refuse(QStringLiteral("该用户名已存在，请换一个用户名！"));
            break;
        // Any other result is a store failure, and the message adds the problem the database
        // recorded.
        default:
            refuse(failureMessage(QStringLiteral("添加失败！"), db_.problem()));
            break;
    }
}
