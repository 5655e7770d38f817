#include "store/Schema.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QSqlQuery>

namespace {

using TableColumns = QList<QPair<QString, QStringList>>;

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
                for (const QString& table : tables) made << qMakePair(table, Schema::sqliteColumns(db, table));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return made;
    }();
    return columns;
}

}  // namespace

QStringList Schema::sqliteColumns(const QSqlDatabase& db, const QString& table) {
    QStringList columns;
    QSqlQuery q(db);
    if (q.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"))) {
        q.addBindValue(table);
        if (q.exec())
            while (q.next()) columns << q.value(0).toString();
    }
    return columns;
}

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

QStringList Schema::migration(const QString& engine, int from) {
    QStringList steps;
    for (int to = from + 1; to <= version; ++to)
        steps += statements(QStringLiteral(":/store/migrate-%1-%2.sql").arg(engine).arg(to));
    return steps;
}

QString Schema::differences(const ColumnReader& columnsOf) {
    const auto folded = [](QStringList names) {
        for (QString& name : names) name = name.toCaseFolded();
        return names;
    };
    for (const auto& [table, expected] : ourColumns()) {
        const QStringList found = folded(columnsOf(table));
        if (found.isEmpty()) return QStringLiteral("缺少表“%1”").arg(table);
        for (const QString& column : expected) {
            if (!found.contains(column.toCaseFolded())) return QStringLiteral("表“%1”缺少列“%2”").arg(table, column);
        }
        if (found != folded(expected)) return QStringLiteral("表“%1”的列与本程序的不同").arg(table);
    }
    return ourColumns().isEmpty() ? QStringLiteral("无法读取本程序的表结构") : QString();
}
