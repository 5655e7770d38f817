#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "store/ListedRows.h"

class Database;

// The cashiers who may log in (用户登录) and the rules every user dialog shares.
class Accounts {
public:
    enum class Result { Done, Failed, NameTaken, LastAdministrator };
    enum class Login { Accepted, Refused, Locked, Failed };
    // Wrong passwords in a row before a name must wait, and how long.
    static constexpr int allowedFailures = 5;
    static constexpr int lockSeconds = 30;

    explicit Accounts(Database& db) : db_(db) {}

    static QString administrator() { return QStringLiteral("管理员"); }
    static QString ordinaryUser() { return QStringLiteral("普通用户"); }
    // The login refuses quotes in a password, so no password may be given one.
    static bool passwordAllowed(const QString& password);

    // Every user in the order added; cells: name, permission.
    std::optional<ListedRows> users();
    // The first user with that name decides; names compare without letter case. On Accepted the
    // permission is the user's, and an old digest is replaced by a new hash. Refused for an
    // unknown name or a wrong password; the fifth in a row locks the name for lockSeconds
    // (Locked, *waitSeconds set), across restarts and tills.
    Login checkLogin(const QString& name, const QString& password, QString& permission, const QDateTime& now,
                     int* waitSeconds = nullptr);
    // The permission of the last user with that name; empty when there is none, nothing when
    // the query failed.
    std::optional<QString> permissionOf(const QString& name);

    // Names compare as the login compares them, without letter case.
    Result add(const QString& name, const QString& permission, const QString& password);
    // An empty password keeps the stored one.
    Result modify(qint64 id, const QString& permission, const QString& password);
    Result remove(qint64 id);
    // Whether taking the administrator's permission from this row would leave none.
    bool isLastAdministrator(qint64 id);

private:
    // The wrong password counted; true when the name is now locked.
    bool countFailure(const QString& key, const QDateTime& now);
    bool forgetFailures(const QString& key);
    // Describes a user for the journal; never the password.
    QString describe(qint64 id);

    Database& db_;
};
