#pragma once

#include <QCryptographicHash>
#include <QStringList>

#include "store/Database.h"
#include "store/ImportTarget.h"

// Every row of every one of the shop's tables, IDs included, one line per row; a picture by its
// digest. The same data give the same lines on either engine.
inline QStringList everyRow(Database& db) {
    QStringList lines;
    for (const ImportTarget::Table& table : ImportTarget::tables()) {
        QStringList columns;
        for (const ImportTarget::Column& column : table.columns) columns << column.name;
        RecordSet rows = db.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(columns.join(QLatin1Char(',')), table.name));
        if (!rows.ok()) return {QStringLiteral("failed: ") + db.problem()};
        for (; !rows.isPastLast(); rows.next()) {
            QStringList cells;
            for (const ImportTarget::Column& column : table.columns)
                cells << (column.kind == ImportTarget::Kind::Blob
                              ? QString::fromLatin1(QCryptographicHash::hash(rows.bytes(column.name), QCryptographicHash::Md5).toHex())
                              : rows.text(column.name));
            lines << table.name + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
    }
    return lines;
}

// The same for the data at a file's path or a server's address, through a connection of its own.
inline QStringList everyRow(const QString& target) {
    Database db(QStringLiteral("every-row"));
    if (!db.open(target)) return {QStringLiteral("cannot open: ") + db.problem()};
    return everyRow(db);
}

// The rows without the journal's, for data compared across a replacement that journals itself.
inline QStringList withoutJournal(QStringList rows) {
    rows.removeIf([](const QString& row) { return row.startsWith(QStringLiteral("操作日志:")); });
    return rows;
}

// The journal's kinds and contents, oldest first.
inline QStringList journalOf(Database& db) {
    QStringList entries;
    for (RecordSet rows = db.query(QStringLiteral("SELECT 类别, 内容 FROM 操作日志 ORDER BY ID")); !rows.isPastLast(); rows.next())
        entries << rows.text(QStringLiteral("类别")) + QLatin1Char(' ') + rows.text(QStringLiteral("内容"));
    return entries;
}
