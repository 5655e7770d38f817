#include "store/TableCopy.h"

#include <QSqlError>
#include <QSqlQuery>

#include "store/Database.h"
#include "store/ImportTarget.h"
#include "store/Transaction.h"

namespace {

// The sample sale every new database holds.
const QString sampleReceipt = QStringLiteral("1608180000001");

}  // namespace

bool TableCopy::fail(const QString& problem) {
    problem_ = problem;
    return false;
}

QString TableCopy::countsText(const Counts& counts) {
    QStringList parts;
    for (const auto& [table, rows] : counts) parts << QStringLiteral("%1 %2 条").arg(table).arg(rows);
    return parts.join(QStringLiteral("，"));
}

std::optional<TableCopy::Counts> TableCopy::copy(bool refuseSales) {
    problem_.clear();
    // Sales stored meanwhile at other tills are either all in the copy or not at all.
    Transaction reading = from_.snapshot();
    if (!reading.isActive()) {
        fail(from_.problem());
        return std::nullopt;
    }
    Transaction transaction = to_.transaction();
    if (!transaction.isActive()) {
        fail(to_.problem());
        return std::nullopt;
    }
    // Two copies into one server at once: the second waits here, then finds the first's sales.
    const QString lock = to_.engine().salesLockStatement();
    if (!lock.isEmpty() && !to_.query(lock).ok()) {
        fail(to_.problem());
        return std::nullopt;
    }
    if (refuseSales) {
        RecordSet own = to_.query(QStringLiteral("SELECT count(*) AS n FROM 销售记录 WHERE 销售票号 <> ?"), {sampleReceipt});
        if (!own.ok()) {
            fail(to_.problem());
            return std::nullopt;
        }
        if (own.integer(QStringLiteral("n")) > 0) {
            fail(QStringLiteral("目标数据库里已经有 %1 张销售单，为免混在一起，不复制。请换一个新建的空数据库。")
                     .arg(own.integer(QStringLiteral("n"))));
            return std::nullopt;
        }
    }
    // Lines before their receipts, so nothing refers to a row already gone.
    const QList<ImportTarget::Table>& tables = ImportTarget::tables();
    if (to_.engine().keepsSaleKeys() && !to_.execute(QStringLiteral("DELETE FROM korvane_sale_keys"))) {
        fail(to_.problem());
        return std::nullopt;
    }
    for (auto table = tables.crbegin(); table != tables.crend(); ++table) {
        if (!to_.execute(QStringLiteral("DELETE FROM ") + table->name)) {
            fail(to_.problem());
            return std::nullopt;
        }
    }
    Counts counts;
    for (const ImportTarget::Table& table : tables) {
        QStringList columns;
        for (const ImportTarget::Column& column : table.columns) columns << column.name;
        qint64 copied = 0;
        if (!copyTable(table.name, columns, &copied)) return std::nullopt;
        counts.append({table.name, copied});
    }
    if (!transaction.commit()) {
        fail(to_.problem());
        return std::nullopt;
    }
    return counts;
}

bool TableCopy::copyTable(const QString& table, const QStringList& columns, qint64* copied) {
    // Names come from our own list of tables, never from either database.
    const QString list = columns.join(QStringLiteral(", "));
    RecordSet rows = from_.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(list, table));
    if (!rows.ok()) return fail(QStringLiteral("无法读取“%1”：%2").arg(table, from_.problem()));
    // One statement prepared once for every row: a shop's years of sales go in at the pace of
    // the connection, not of preparing.
    QSqlQuery insert(to_.handle());
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, list, marks.join(QStringLiteral(", ")))))
        return fail(insert.lastError().text());
    qint64 lastId = 0;
    for (; !rows.isPastLast(); rows.next()) {
        for (const QString& column : columns) insert.addBindValue(rows.value(column));
        if (!insert.exec())
            return fail(QStringLiteral("“%1”中 ID 为 %2 的一行无法写入：%3")
                            .arg(table, rows.text(QStringLiteral("ID")),
                                 to_.engine().problemOf(insert.lastError(), insert.lastQuery(), {})));
        lastId = qMax(lastId, rows.integer(QStringLiteral("ID")));
        ++*copied;
    }
    if (lastId > 0 && !to_.execute(to_.engine().idCounterStatement(), {lastId, table})) return fail(to_.problem());
    return true;
}
