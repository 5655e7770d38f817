#include "store/ServerMigration.h"

#include "store/Database.h"
#include "store/ServerAddress.h"
#include "store/TableCopy.h"

bool copyToServer(Database& local, const QString& url, QString* report) {
    QString unused;
    const std::optional<ServerAddress> address = ServerAddress::parse(url, &unused);
    const QString where = address ? address->displayText() : url;
    Database server(QStringLiteral("korvane-migration"));
    if (!server.open(url)) {
        *report = QStringLiteral("无法连接服务器“%1”：%2").arg(where, server.problem());
        return false;
    }
    TableCopy copy(local, server);
    const std::optional<TableCopy::Counts> counts = copy.copy(true);
    if (!counts) {
        *report = QStringLiteral("没有复制到“%1”：%2").arg(where, copy.problem());
        return false;
    }
    *report = QStringLiteral("已复制到“%1”：%2。").arg(where, TableCopy::countsText(*counts));
    return true;
}
