#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

#include "store/Engine.h"
#include "store/RecordSet.h"

class Transaction;

// The one connection to RX.mdb. Every user text goes in as a bound value.
class Database {
public:
    explicit Database(QString connectionName = QStringLiteral("korvane"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing Korvane database through the engine's checks; anything else (missing,
    // empty, damaged, another program's file, other tables) fails and the data are left as they
    // were. A postgresql:// address names a server (an empty database there is given our
    // tables); anything else is the path of the local file.
    bool open(const QString& target);
    static bool isServerAddress(const QString& target);
    // Writes everything into the file, so no journal stays behind, and closes.
    void close();
    bool isOpen() const;
    QString path() const { return path_; }
    // The driver's words, for logs and tests.
    QString lastError() const { return lastError_; }
    // Why the last open or statement failed, in plain Chinese; empty when it did not.
    QString problem() const { return problem_; }
    // What the last open did on its own that the user should hear of (a journal set aside).
    QString openNotice() const { return openNotice_; }
    // True when the last failure was the server out of reach; the next operation connects afresh.
    bool serverLost() const { return lost_; }

    RecordSet query(const QString& sql, const QVariantList& values = {});
    bool execute(const QString& sql, const QVariantList& values = {});
    // The ID given to the row of the last successful INSERT.
    qint64 lastInsertId() const { return lastInsertId_; }
    // How many rows the last successful statement changed.
    int changedRows() const { return changedRows_; }
    Transaction transaction();
    bool inTransaction() const { return inTransaction_; }
    // Who works on this connection and at which till, for the journal.
    void setActor(const QString& user, const QString& till) {
        actorUser_ = user;
        actorTill_ = till;
    }
    QString actorUser() const { return actorUser_; }
    QString actorTill() const { return actorTill_; }
    // A transaction that only reads, every table as of one moment.
    Transaction snapshot();

    // False (with the problem set) when the file at the data path is no longer the file that is
    // open: the folder was deleted or the file replaced while the program ran.
    bool stillInPlace();

    // Calls `changed` with a table's name when another till changed that table, for as long as
    // `context` lives; with the empty name after the connection was renewed, as anything may
    // have changed meanwhile. Only a server announces changes.
    void watchChanges(QObject* context, std::function<void(const QString& table)> changed);

    QSqlDatabase handle() const;
    // What this engine spells its own way (matching, ID counters, backup).
    const Engine& engine() const { return *engine_; }

private:
    friend class Transaction;
    bool begin(bool snapshot = false);
    bool commit();
    void rollback();

    void fail(const QString& technical, const QString& problem);
    // Listens for other tills' changes on the connection just opened.
    void listen();
    void announce(const QString& table);
    void dropListener();
    void failStatement(const QSqlError& error, const QString& sql = {}, const QVariantList& values = {});
    // Outside a transaction: opens the server connection afresh when it was lost.
    bool ready();
    bool reconnect();
    bool runStatement(QSqlQuery& q, const QString& sql, const QVariantList& values);
    // Drops the connection's prepared writes; before it closes.
    void forgetStatements();

    std::unique_ptr<Engine> engine_;
    QString connectionName_;
    QString path_;
    QString lastError_;
    QString problem_;
    QString openNotice_;
    qint64 lastInsertId_ = 0;
    int changedRows_ = 0;
    bool inTransaction_ = false;
    QString actorUser_;
    QString actorTill_;
    bool lost_ = false;
    // When the last attempt to connect afresh failed after waiting: the next waits a little, so a
    // till whose server is out of reach answers at once instead of waiting out the timeout on
    // every key.
    QElapsedTimer failedReconnect_;
    // A server's writes, each prepared once per connection: a round trip saved on every one.
    QHash<QString, QSqlQuery> prepared_;
    struct Watcher {
        QPointer<QObject> context;
        std::function<void(const QString&)> changed;
    };
    QList<Watcher> watchers_;
    // Receives the driver's notifications; replaced with every connection.
    class Listener;
    std::unique_ptr<Listener> listener_;
    // The server ended the transaction after a failed statement; the rest of it fails too.
    bool voided_ = false;
};
