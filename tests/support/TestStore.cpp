/*
 * Each test gets its own store: a file database in a data folder of its own, or a new server
 * database that one `Database` open fills with tables and seed rows. `exec` and `scalar` each open
 * a short side connection, run one statement and close it. The side connection always has the same
 * name, so two of these calls must never overlap. `forCurrentRow` reads the `server` column that
 * `addEngines` adds to the global data.
 */
#include "TestStore.h"

#include <QSqlQuery>
#include <QTest>
#include <QVariant>

#include "store/Database.h"

TestStore::TestStore(bool server) : dir_(!server) {
    if (!server) {
        valid_ = dir_.isValid();
        return;
    }
    server_ = std::make_unique<ServerDatabase>();
    valid_ = server_->isValid();
    if (!valid_) return;
    // This throwaway `Database` opens the server target once, as a till would, so the new database
    // has its tables before any test runs.
    Database first(QStringLiteral("test-store-creation"));
    valid_ = first.open(target());
    if (!valid_) qWarning("%s: %s", qPrintable(first.problem()), qPrintable(first.lastError()));
}

QString TestStore::target() const { return server_ ? server_->address().url() : dir_.databasePath(); }

template <typename F>
auto TestStore::withConnection(F&& f) const {
    const QString name = QStringLiteral("test-store-side");
    // The result starts value-initialised, so a connection that will not open gives `false` from
    // `exec` and an empty string from `scalar`.
    decltype(f(std::declval<QSqlDatabase&>())) result{};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(server_ ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name);
        if (server_)
            server_->address().applyTo(db);
        else
            db.setDatabaseName(dir_.databasePath());
        if (db.open()) {
            // SQLite enforces foreign keys only when each connection turns them on, so the side
            // connection matches the rules the application's own connection keeps.
            if (!server_) QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys=ON"));
            result = f(db);
        }
        db.close();
    }
    // The `QSqlDatabase` handle is dropped at the end of the block above, before this line. Qt
    // warns when a connection is removed while a handle to it still exists.
    QSqlDatabase::removeDatabase(name);
    return result;
}

bool TestStore::exec(const QString& sql) const {
    return withConnection([&](QSqlDatabase& db) { return QSqlQuery(db).exec(sql); });
}

QString TestStore::scalar(const QString& sql) const {
    return withConnection([&](QSqlDatabase& db) {
        QSqlQuery q(db);
        return q.exec(sql) && q.next() ? q.value(0).toString() : QString();
    });
}

void TestStore::addEngines() {
    QTest::addColumn<bool>("server");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

std::unique_ptr<TestStore> TestStore::forCurrentRow() {
    // `qGlobalData` only finds the `server` column when `addEngines` ran in `initTestCase_data()`.
    const bool server = *static_cast<bool*>(QTest::qGlobalData("server", qMetaTypeId<bool>()));
    auto store = std::make_unique<TestStore>(server);
    return store;
}
