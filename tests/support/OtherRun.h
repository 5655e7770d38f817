#pragma once

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include "FileBytes.h"

// A database file and its journal as a run left them.
struct Files {
    QByteArray file;
    QByteArray journal;
};

// Stores sales through a connection of its own. With crash set, the file and its journal are taken
// while that connection still holds them, as a run killed at that moment leaves them; otherwise
// the connection closes cleanly and the file holds every sale.
inline Files storeSales(const QString& path, int count, const QString& prefix, bool crash) {
    Files left;
    const QString name = QStringLiteral("run of another program");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
            db.transaction();
            q.prepare(QStringLiteral("INSERT INTO 销售记录 (销售票号, 销售时间, 数量, 金额, 收银员, 备注) "
                                     "VALUES (?, '2026-12-01 10:00:00', '1', '12.50', 'admin', ' ')"));
            for (int i = 0; i < count; ++i) {
                q.addBindValue(QStringLiteral("%1%2").arg(prefix).arg(i, 6, 10, QLatin1Char('0')));
                q.exec();
            }
            db.commit();
            if (crash) left = {readAll(path), readAll(path + QStringLiteral("-wal"))};
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return left;
}

inline void putBack(const QString& path, const Files& files) {
    QFile::remove(path + QStringLiteral("-shm"));
    writeAll(path, files.file);
    writeAll(path + QStringLiteral("-wal"), files.journal);
}

