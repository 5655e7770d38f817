#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

// Local files taken back to what older versions of the program wrote, for the upgrade tests.

// Statements on a file through a connection of its own, without foreign keys, as another program.
inline bool runOnFile(const QString& path, const QStringList& statements) {
    bool done = true;
    const QString name = QStringLiteral("older version side");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        done = db.open();
        QSqlQuery q(db);
        for (const QString& statement : statements) done = done && q.exec(statement);
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return done;
}

// Version 5's tables and columns gone (journal, lock-outs), then version 4's (tills, returns,
// daily closes): a file as version 3 left it. SQLite cannot drop a column that refers to a
// table, so the sales table is built again as it was.
inline QStringList backToVersionThree() {
    return {QStringLiteral("DROP TABLE 操作日志"), QStringLiteral("DROP TABLE 登录锁定"), QStringLiteral("DROP TABLE 日结记录"),
            QStringLiteral("ALTER TABLE 配置文件 DROP COLUMN 收银员退货"), QStringLiteral("DROP INDEX 销售记录_原单"),
            QStringLiteral("CREATE TABLE 销售记录_旧 (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "销售票号 TEXT COLLATE NOCASE CHECK (销售票号 <> '' AND length(销售票号) <= 50), "
                           "销售时间 TEXT COLLATE NOCASE CHECK (销售时间 GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'), "
                           "数量 TEXT COLLATE NOCASE CHECK (数量 <> '' AND length(数量) <= 50), "
                           "金额 TEXT COLLATE NOCASE CHECK (金额 <> '' AND length(金额) <= 50), "
                           "收银员 TEXT COLLATE NOCASE CHECK (收银员 <> '' AND length(收银员) <= 50), "
                           "备注 TEXT COLLATE NOCASE CHECK (备注 <> '')) STRICT"),
            QStringLiteral("INSERT INTO 销售记录_旧 SELECT ID, 销售票号, 销售时间, 数量, 金额, 收银员, 备注 FROM 销售记录"),
            QStringLiteral("DROP TABLE 销售记录"),
            QStringLiteral("ALTER TABLE 销售记录_旧 RENAME TO 销售记录"),
            QStringLiteral("CREATE INDEX 销售记录_销售时间 ON 销售记录 (销售时间)"),
            QStringLiteral("PRAGMA user_version = 3")};
}

// Further back: no payments kept (version 2), no barcodes (version 1).
inline QStringList backToVersionOne() {
    QStringList steps = backToVersionThree();
    steps.removeLast();
    steps << QStringLiteral("DROP TABLE 付款明细") << QStringLiteral("DROP INDEX 商品名称_条码")
          << QStringLiteral("ALTER TABLE 商品名称 DROP COLUMN 条码") << QStringLiteral("PRAGMA user_version = 1");
    return steps;
}
