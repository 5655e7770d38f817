#pragma once

#include <unistd.h>

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include "store/ServerAddress.h"

// A database of the test's own on the test cluster (KORVANE_TEST_DATABASE_URL, started by
// scripts/with-test-services), dropped again at the end. CTest runs tests side by side, so
// each gets its own.
class ServerDatabase {
public:
    ServerDatabase() {
        QString problem;
        const std::optional<ServerAddress> admin =
            ServerAddress::parse(qEnvironmentVariable("KORVANE_TEST_DATABASE_URL"), &problem);
        if (!admin) return;
        admin_ = *admin;
        static QAtomicInt counter;
        name_ = QStringLiteral("korvane_test_%1_%2").arg(::getpid()).arg(counter.fetchAndAddRelaxed(1));
        valid_ = run(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name_));
    }
    ~ServerDatabase() {
        if (valid_) run(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
    }
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    // False when there is no test cluster (or it refused the new database).
    bool isValid() const { return valid_; }
    ServerAddress address() const { return admin_.withDatabase(name_); }

private:
    // Creating and dropping happen on the cluster's own database, never on the test's.
    bool run(const QString& sql) const {
        const QString connection = QStringLiteral("korvane-test-cluster");
        bool done = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            admin_.applyTo(db);
            done = db.open() && QSqlQuery(db).exec(sql);
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
        return done;
    }

    ServerAddress admin_;
    QString name_;
    bool valid_ = false;
};
