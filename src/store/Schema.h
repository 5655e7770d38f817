#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace Schema {

// 'KRVN': tells our files from other SQLite files.
constexpr qint64 applicationId = 1263687246;
constexpr int version = 1;

// The statements of a script resource (":/store/schema.sql"), comments dropped.
QStringList statements(const QString& resource);

// Where an open database's tables and columns differ from ours ("表“销售记录”缺少列“备注”");
// empty when every table has exactly our columns in our order.
QString differences(const QSqlDatabase& db);

}  // namespace Schema
