#include "store/Accounts.h"

#include "store/Database.h"
#include "store/TextRules.h"

bool Accounts::passwordAllowed(const QString& password) {
    return !password.contains(QLatin1Char('\'')) && !password.contains(QLatin1Char('"'));
}

std::optional<ListedRows> Accounts::users() {
    return listedRows(db_, QStringLiteral("SELECT ID, 用户名, 权限 FROM 用户登录 ORDER BY ID"), {},
                      {QStringLiteral("用户名"), QStringLiteral("权限")});
}

Accounts::Login Accounts::checkLogin(const QString& name, const QString& password, QString& permission) {
    RecordSet user = db_.query(
        QStringLiteral("SELECT 权限, 密码 FROM 用户登录 WHERE ") + db_.engine().equalCondition(QStringLiteral("用户名")) +
            QStringLiteral(" ORDER BY ID LIMIT 1"), {name});
    if (!user.ok()) return Login::Failed;
    if (user.isPastLast() || passwordDigest(password) != user.text(QStringLiteral("密码")))
        return Login::Refused;
    permission = user.text(QStringLiteral("权限"));
    return Login::Accepted;
}

std::optional<QString> Accounts::permissionOf(const QString& name) {
    RecordSet rows =
        db_.query(QStringLiteral("SELECT 权限 FROM 用户登录 WHERE ") + db_.engine().equalCondition(QStringLiteral("用户名")) +
                      QStringLiteral(" ORDER BY ID"), {name});
    if (!rows.ok()) return std::nullopt;
    QString last;
    for (; !rows.isPastLast(); rows.next()) last = rows.text(QStringLiteral("权限"));
    return last;
}

Accounts::Result Accounts::add(const QString& name, const QString& permission, const QString& password) {
    RecordSet same = db_.query(QStringLiteral("SELECT ID FROM 用户登录 WHERE ") + db_.engine().equalCondition(QStringLiteral("用户名")), {name});
    if (!same.ok()) return Result::Failed;
    if (!same.isPastLast()) return Result::NameTaken;
    return db_.execute(QStringLiteral("INSERT INTO 用户登录 (用户名, 权限, 密码) VALUES (?, ?, ?)"),
                       {name, permission, passwordDigest(password)})
               ? Result::Done
               : Result::Failed;
}

Accounts::Result Accounts::modify(qint64 id, const QString& permission, const QString& password) {
    if (permission != administrator() && isLastAdministrator(id)) return Result::LastAdministrator;
    const bool ok =
        password.isEmpty()
            ? db_.execute(QStringLiteral("UPDATE 用户登录 SET 权限 = ? WHERE ID = ?"), {permission, id})
            : db_.execute(QStringLiteral("UPDATE 用户登录 SET 权限 = ?, 密码 = ? WHERE ID = ?"),
                          {permission, passwordDigest(password), id});
    return ok && db_.changedRows() > 0 ? Result::Done : Result::Failed;
}

Accounts::Result Accounts::remove(qint64 id) {
    if (isLastAdministrator(id)) return Result::LastAdministrator;
    return db_.execute(QStringLiteral("DELETE FROM 用户登录 WHERE ID = ?"), {id}) ? Result::Done
                                                                                  : Result::Failed;
}

bool Accounts::isLastAdministrator(qint64 id) {
    RecordSet rows =
        db_.query(QStringLiteral("SELECT ID FROM 用户登录 WHERE 权限 = ? ORDER BY ID"), {administrator()});
    bool target = false;
    bool other = false;
    for (; !rows.isPastLast(); rows.next())
        (rows.integer(QStringLiteral("ID")) == id ? target : other) = true;
    return target && !other;
}
