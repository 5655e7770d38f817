/*
 * Keeps the 用户登录 table, and a 登录锁定 table that counts wrong passwords in a row for each case-folded
 * name. checkLogin reads the lock row first and then the user. A failure goes through
 * countFailure; a success clears the row through forgetFailures. add, modify and remove each pair
 * their change with a Journal entry in one transaction, committing only when every step succeeded.
 * modify and remove first ask isLastAdministrator, so neither of them takes away the last 管理员 row.
 */
#include "store/Accounts.h"

#include <algorithm>

#include "store/Database.h"
#include "store/Journal.h"
#include "store/PasswordHash.h"
#include "store/Transaction.h"
#include "store/TextRules.h"

bool Accounts::passwordAllowed(const QString& password) {
    return !password.contains(QLatin1Char('\'')) && !password.contains(QLatin1Char('"'));
}

std::optional<ListedRows> Accounts::users() {
    return listedRows(db_, QStringLiteral("SELECT ID, 用户名, 权限 FROM 用户登录 ORDER BY ID"), {},
                      {QStringLiteral("用户名"), QStringLiteral("权限")});
}

Accounts::Login Accounts::checkLogin(const QString& name, const QString& password, QString& permission,
                                     const QDateTime& now, int* waitSeconds) {
    // Case-folded so that every spelling of a name, such as Anna and ANNA, shares one lock row.
    const QString key = name.toCaseFolded();
    RecordSet lock = db_.query(QStringLiteral("SELECT 锁定至 FROM 登录锁定 WHERE 用户名 = ?"), {key});
    if (!lock.ok()) return Login::Failed;
    if (!lock.isPastLast()) {
        // An unreadable 锁定至 gives an invalid time, which counts as no lock.
        const QDateTime until = parseStoredDateTime(lock.text(QStringLiteral("锁定至")));
        // A lock whose time has passed stays in the table. Its row holds a count of 0, because
        // countFailure stores 0 when it locks.
        if (until.isValid() && now < until) {
            // Whole seconds, rounded up: "0 seconds" would be no wait at all.
            if (waitSeconds) *waitSeconds = static_cast<int>(std::max<qint64>(1, (now.msecsTo(until) + 999) / 1000));
            return Login::Locked;
        }
    }
    RecordSet user = db_.query(
        QStringLiteral("SELECT ID, 权限, 密码 FROM 用户登录 WHERE ") + db_.engine().equalCondition(QStringLiteral("用户名")) +
            QStringLiteral(" ORDER BY ID LIMIT 1"), {name});
    if (!user.ok()) return Login::Failed;
    bool renew = false;
    // An unknown name is counted like a wrong password, so trying out names also leads to a lock.
    if (user.isPastLast() || !PasswordHash::verify(user.text(QStringLiteral("密码")), password, &renew)) {
        if (countFailure(key, now)) {
            // The wait has just begun, so it is the whole lockSeconds.
            if (waitSeconds) *waitSeconds = lockSeconds;
            return Login::Locked;
        }
        return Login::Refused;
    }
    permission = user.text(QStringLiteral("权限"));
    // A good login clears the count, so only failures in a row lead to a lock.
    forgetFailures(key);
    if (renew) {
        // The old digest goes at its first good login; a failure here only delays that.
        const QString hashed = PasswordHash::hash(password);
        if (!hashed.isEmpty())
            db_.execute(QStringLiteral("UPDATE 用户登录 SET 密码 = ? WHERE ID = ?"), {hashed, user.integer(QStringLiteral("ID"))});
    }
    return Login::Accepted;
}

// With allowedFailures at 5, a stored count of 4 becomes 5. The name then locks until now plus 30
// seconds and 0 is stored. A stored 2 becomes 3 and is stored with a null 锁定至. A missing or
// unreadable row counts as 0.
bool Accounts::countFailure(const QString& key, const QDateTime& now) {
    RecordSet row = db_.query(QStringLiteral("SELECT 连续失败 FROM 登录锁定 WHERE 用户名 = ?"), {key});
    const qint64 failures = (row.ok() && !row.isPastLast() ? row.integer(QStringLiteral("连续失败")) : 0) + 1;
    const bool locked = failures >= allowedFailures;
    const QVariant until = locked ? QVariant(storedDateTimeText(now.addSecs(lockSeconds))) : QVariant();
    // A locked name starts counting afresh once its wait is over.
    const qint64 kept = locked ? 0 : failures;
    // Deleting and then inserting leaves exactly one row for the key, whether or not one existed
    // before.
    db_.execute(QStringLiteral("DELETE FROM 登录锁定 WHERE 用户名 = ?"), {key});
    db_.execute(QStringLiteral("INSERT INTO 登录锁定 (用户名, 连续失败, 锁定至) VALUES (?, ?, ?)"), {key, kept, until});
    return locked;
}

bool Accounts::forgetFailures(const QString& key) {
    return db_.execute(QStringLiteral("DELETE FROM 登录锁定 WHERE 用户名 = ?"), {key});
}

QString Accounts::describe(qint64 id) {
    // Empty when the query fails or no row has that ID.
    RecordSet row = db_.query(QStringLiteral("SELECT 用户名, 权限 FROM 用户登录 WHERE ID = ?"), {id});
    if (!row.ok() || row.isPastLast()) return QString();
    return QStringLiteral("用户名=%1 权限=%2").arg(row.text(QStringLiteral("用户名")), row.text(QStringLiteral("权限")));
}

std::optional<QString> Accounts::permissionOf(const QString& name) {
    RecordSet rows =
        db_.query(QStringLiteral("SELECT 权限 FROM 用户登录 WHERE ") + db_.engine().equalCondition(QStringLiteral("用户名")) +
                      QStringLiteral(" ORDER BY ID"), {name});
    if (!rows.ok()) return std::nullopt;
    QString last;
    // Each row overwrites the one before it, so the highest ID wins. No rows leave an empty
    // string, which is distinct from nullopt.
    for (; !rows.isPastLast(); rows.next()) last = rows.text(QStringLiteral("权限"));
    return last;
}

Accounts::Result Accounts::add(const QString& name, const QString& permission, const QString& password) {
    RecordSet same = db_.query(QStringLiteral("SELECT ID FROM 用户登录 WHERE ") + db_.engine().equalCondition(QStringLiteral("用户名")), {name});
    if (!same.ok()) return Result::Failed;
    if (!same.isPastLast()) return Result::NameTaken;
    const QString hashed = PasswordHash::hash(password);
    // A failed hash returns before anything is written.
    if (hashed.isEmpty()) return Result::Failed;
    Transaction transaction = db_.transaction();
    // The insert and its journal entry are committed together. Any false step leaves the
    // transaction uncommitted and gives Failed.
    return transaction.isActive() &&
                   db_.execute(QStringLiteral("INSERT INTO 用户登录 (用户名, 权限, 密码) VALUES (?, ?, ?)"),
                               {name, permission, hashed}) &&
                   Journal(db_).append(Journal::Kind::User, QStringLiteral("添加用户“%1”").arg(name), QString(),
                                       QStringLiteral("用户名=%1 权限=%2").arg(name, permission)) &&
                   transaction.commit()
               ? Result::Done
               : Result::Failed;
}

Accounts::Result Accounts::modify(qint64 id, const QString& permission, const QString& password) {
    // Keeping 管理员 on the last administrator is allowed; only taking it away is refused.
    if (permission != administrator() && isLastAdministrator(id)) return Result::LastAdministrator;
    QString hashed;
    if (!password.isEmpty()) {
        hashed = PasswordHash::hash(password);
        if (hashed.isEmpty()) return Result::Failed;
    }
    Transaction transaction = db_.transaction();
    if (!transaction.isActive()) return Result::Failed;
    // Read inside the transaction, so before and after describe the same row around this one
    // update.
    const QString before = describe(id);
    const bool ok = hashed.isEmpty()
                        ? db_.execute(QStringLiteral("UPDATE 用户登录 SET 权限 = ? WHERE ID = ?"), {permission, id})
                        : db_.execute(QStringLiteral("UPDATE 用户登录 SET 权限 = ?, 密码 = ? WHERE ID = ?"),
                                      {permission, hashed, id});
    // Zero changed rows, as for an ID that has no row, gives Failed and writes no journal entry.
    if (!ok || db_.changedRows() == 0) return Result::Failed;
    // The journal marks a password change only as 密码已更改, since describe never shows a password.
    const QString after = describe(id) + (hashed.isEmpty() ? QString() : QStringLiteral(" 密码已更改"));
    return Journal(db_).append(Journal::Kind::User, QStringLiteral("修改用户"), before, after) && transaction.commit()
               ? Result::Done
               : Result::Failed;
}

Accounts::Result Accounts::remove(qint64 id) {
    if (isLastAdministrator(id)) return Result::LastAdministrator;
    Transaction transaction = db_.transaction();
    if (!transaction.isActive()) return Result::Failed;
    const QString before = describe(id);
    return db_.execute(QStringLiteral("DELETE FROM 用户登录 WHERE ID = ?"), {id}) &&
                   Journal(db_).append(Journal::Kind::User, QStringLiteral("删除用户"), before) && transaction.commit()
               ? Result::Done
               : Result::Failed;
}

// Example with administrators at IDs 1 and 4: for 4 both flags are set, so false. With only 4
// left, true. For 2, which is not an administrator, target stays false, so false.
bool Accounts::isLastAdministrator(qint64 id) {
    RecordSet rows =
        db_.query(QStringLiteral("SELECT ID FROM 用户登录 WHERE 权限 = ? ORDER BY ID"), {administrator()});
    bool target = false;
    bool other = false;
    for (; !rows.isPastLast(); rows.next())
        (rows.integer(QStringLiteral("ID")) == id ? target : other) = true;
    return target && !other;
}
