/*
 * Runs one query and turns each result row into a ListedRow: its ID column plus the named columns'
 * texts, in the order given. A failed query yields nothing, and an empty result yields an empty
 * list.
 */
#include "store/ListedRows.h"

#include "store/Database.h"

std::optional<ListedRows> listedRows(Database& db, const QString& sql, const QVariantList& values,
                                     const QStringList& columns) {
    RecordSet rows = db.query(sql, values);
    if (!rows.ok()) return std::nullopt;
    ListedRows out;
    for (; !rows.isPastLast(); rows.next()) {
        QStringList cells;
        cells.reserve(columns.size());
        for (const QString& column : columns) cells << rows.text(column);
        // Every query passed in must select a column named ID.
        out.append({rows.integer(QStringLiteral("ID")), std::move(cells)});
    }
    return out;
}
