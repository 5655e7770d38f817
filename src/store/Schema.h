#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace Schema {

// 'KRVN': tells our files from other SQLite files.
constexpr qint64 applicationId = 1263687246;
constexpr int version = 5;

// The statements of a script resource (":/store/schema.sql"), comments dropped.
QStringList statements(const QString& resource);

// The steps that bring a database of version `from` to ours, one script per version, for the
// engine named ("sqlite", "postgresql"); each step runs in the caller's one transaction.
QStringList migration(const QString& engine, int from);

// A table's column names in their order in an SQLite database; empty when there is no such table.
QStringList sqliteColumns(const QSqlDatabase& db, const QString& table);

// A table's column names in their order, as an engine reads them; empty when there is no such table.
using ColumnReader = std::function<QStringList(const QString& table)>;

// Where an open database's tables and columns differ from ours ("表“销售记录”缺少列“备注”");
// empty when every table has exactly our columns in our order (letter case aside).
QString differences(const ColumnReader& columnsOf);

}  // namespace Schema
