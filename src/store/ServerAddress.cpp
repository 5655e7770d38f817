#include "store/ServerAddress.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Query keys that name a part of the address rather than a libpq option.
bool setPart(ServerAddress& address, const QString& key, const QString& value, QString* problem) {
    if (key == QStringLiteral("host")) {
        address.host = value;
    } else if (key == QStringLiteral("port")) {
        bool ok = false;
        const int port = value.toInt(&ok);
        if (!ok || port < 1 || port > 65535) {
            *problem = QStringLiteral("服务器地址中的端口“%1”无效。").arg(value);
            return false;
        }
        address.port = port;
    } else if (key == QStringLiteral("user")) {
        address.user = value;
    } else if (key == QStringLiteral("password")) {
        address.password = value;
    } else if (key == QStringLiteral("dbname")) {
        address.database = value;
    } else {
        // Quotes and separators would let a value break out into other options.
        if (value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('\'')) ||
            value.contains(QLatin1Char(' '))) {
            *problem = QStringLiteral("服务器地址中的选项“%1”含有不允许的字符。").arg(key);
            return false;
        }
        address.options +=
            (address.options.isEmpty() ? QString() : QStringLiteral(";")) + key + QLatin1Char('=') + value;
    }
    return true;
}

}  // namespace

std::optional<ServerAddress> ServerAddress::parse(const QString& url, QString* problem) {
    problem->clear();
    if (url.trimmed().isEmpty()) {
        *problem = QStringLiteral("服务器地址应以“postgresql://”开头。");
        return std::nullopt;
    }
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid()) {
        *problem = QStringLiteral("服务器地址的格式不对：%1").arg(parsed.errorString());
        return std::nullopt;
    }
    if (parsed.scheme() != QStringLiteral("postgresql") && parsed.scheme() != QStringLiteral("postgres")) {
        *problem = QStringLiteral("服务器地址应以“postgresql://”开头。");
        return std::nullopt;
    }
    ServerAddress address;
    address.host = parsed.host(QUrl::FullyDecoded);
    address.port = parsed.port(-1);
    address.user = parsed.userName(QUrl::FullyDecoded);
    address.password = parsed.password(QUrl::FullyDecoded);
    address.database = parsed.path(QUrl::FullyDecoded).mid(1);
    if (address.database.contains(QLatin1Char('/'))) {
        *problem = QStringLiteral("服务器地址中的数据库名“%1”无效。").arg(address.database);
        return std::nullopt;
    }
    const QUrlQuery query(parsed);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (!setPart(address, key, value, problem)) return std::nullopt;
    }
    if (address.database.isEmpty()) {
        *problem = QStringLiteral("服务器地址中缺少数据库名（postgresql://用户@主机/数据库名）。");
        return std::nullopt;
    }
    return address;
}

ServerAddress ServerAddress::withDatabase(const QString& name) const {
    ServerAddress other = *this;
    other.database = name;
    return other;
}

void ServerAddress::applyTo(QSqlDatabase& db) const {
    db.setHostName(host);
    db.setPort(port);
    db.setUserName(user);
    db.setPassword(password);
    db.setDatabaseName(database);
    db.setConnectOptions(options);
}

QUrl ServerAddress::toUrl(bool withSecrets) const {
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setUserName(user);
    if (withSecrets && !password.isEmpty()) url.setPassword(password);
    // A socket folder is a path, not a host name; it goes where libpq reads it.
    const bool socket = host.startsWith(QLatin1Char('/'));
    if (!socket) url.setHost(host);
    url.setPort(port);
    url.setPath(QLatin1Char('/') + database);
    QUrlQuery query;
    if (socket) query.addQueryItem(QStringLiteral("host"), host);
    if (withSecrets) {
        for (const QString& option : options.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            query.addQueryItem(option.section(QLatin1Char('='), 0, 0), option.section(QLatin1Char('='), 1));
    }
    url.setQuery(query);
    return url;
}

QString ServerAddress::displayText() const { return toUrl(false).toDisplayString(QUrl::PrettyDecoded); }

QString ServerAddress::url() const { return toUrl(true).toString(QUrl::FullyEncoded); }
