#include "store/Schema.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QSqlQuery>

namespace {

using TableColumns = QList<QPair<QString, QStringList>>;

TableColumns columnsOf(const QSqlDatabase& db, const QStringList& tables) {
    TableColumns out;
    QSqlQuery q(db);
    for (const QString& table : tables) {
        QStringList columns;
        if (q.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid")))
        {
            q.addBindValue(table);
            if (q.exec())
                while (q.next()) columns << q.value(0).toString();
        }
        out << qMakePair(table, columns);
    }
    return out;
}

// Our tables and columns as the schema script makes them, read once from a database in memory.
const TableColumns& ourColumns() {
    static const TableColumns columns = [] {
        TableColumns made;
        const QString name = QStringLiteral("korvane-schema");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(QStringLiteral(":memory:"));
            if (db.open()) {
                QSqlQuery q(db);
                for (const QString& statement : Schema::statements(QStringLiteral(":/store/schema.sql"))) q.exec(statement);
                QStringList tables;
                q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                                      "ORDER BY rowid"));
                while (q.next()) tables << q.value(0).toString();
                q.finish();
                made = columnsOf(db, tables);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return made;
    }();
    return columns;
}

}  // namespace

QStringList Schema::statements(const QString& resource) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList out;
    QString current;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QStringLiteral("--"))) continue;
        current += line + QLatin1Char('\n');
        if (trimmed.endsWith(QLatin1Char(';'))) {
            out << current.trimmed();
            current.clear();
        }
    }
    return out;
}

QString Schema::differences(const QSqlDatabase& db) {
    for (const auto& [table, expected] : ourColumns()) {
        const QStringList found = columnsOf(db, {table}).first().second;
        if (found.isEmpty()) return QStringLiteral("缺少表“%1”").arg(table);
        for (const QString& column : expected) {
            if (!found.contains(column)) return QStringLiteral("表“%1”缺少列“%2”").arg(table, column);
        }
        if (found != expected) return QStringLiteral("表“%1”的列与本程序的不同").arg(table);
    }
    return ourColumns().isEmpty() ? QStringLiteral("无法读取本程序的表结构") : QString();
}
