#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <optional>

class Database;

// One record as a list shows it: its ID and its texts, in the order the operation names them.
struct ListedRow {
    qint64 id = 0;
    QStringList cells;
};
using ListedRows = QVector<ListedRow>;

// The rows of one query with the named columns as cells; nothing when the query failed.
std::optional<ListedRows> listedRows(Database& db, const QString& sql, const QVariantList& values,
                                     const QStringList& columns);
