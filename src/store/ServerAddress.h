#pragma once

#include <QString>
#include <optional>

class QSqlDatabase;
class QUrl;

// Where a till's shared database lives, written as libpq writes it:
// postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME, with "?host=/socket/folder" and libpq's other
// options after it. Parts left out fall to libpq (its password file, its environment).
struct ServerAddress {
    QString host;
    int port = -1;
    QString user;
    QString password;
    QString database;
    // libpq's own options ("sslmode=require;connect_timeout=5"), as Qt's driver takes them.
    QString options;

    // The address of a URL; none, with *problem saying what is wrong in plain Chinese, otherwise.
    static std::optional<ServerAddress> parse(const QString& url, QString* problem);

    // The same server, another database on it.
    ServerAddress withDatabase(const QString& name) const;
    // Sets the connection's host, port, user, password, database and options.
    void applyTo(QSqlDatabase& db) const;
    // For messages: the URL without the password.
    QString displayText() const;
    // The URL that parses back to this address, password and options included.
    QString url() const;

private:
    QUrl toUrl(bool withSecrets) const;
};
