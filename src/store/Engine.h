#pragma once

#include <QString>
#include <QVariantList>

class QSqlError;
class QSqlQuery;

// What differs between database engines, in one place per engine; chosen when the database
// opens. Everything else is one statement for every engine.
class Engine {
public:
    virtual ~Engine() = default;

    // What opening gave: problem (plain Chinese) and technical (the driver's words) are empty
    // when it succeeded; notice is what the user must hear of what the open did on its own.
    struct Opened {
        QString problem;
        QString technical;
        QString notice;
    };
    // Opens the named Qt connection to target (a file or a server address) with every check this
    // engine makes at open; on failure the connection is removed and the data left as they were.
    virtual Opened open(const QString& connection, const QString& target) = 0;
    // Closes the connection leaving the data whole, and removes it.
    virtual void close(const QString& connection) = 0;
    // Why a write must not go ahead because the data opened are no longer where they were
    // (a file deleted or replaced); empty when they are.
    virtual QString placeProblem() const = 0;

    // The statements that put a new database's sample rows into empty tables; the one "?" takes
    // the sample logo.
    virtual QStringList seedStatements() const = 0;

    // The Qt SQL driver that speaks to it.
    virtual QString driverName() const = 0;
    // True for a server shared by several tills: every write runs in a transaction of its own,
    // so a connection found dead at its start can be renewed before anything is sent.
    virtual bool isServer() const = 0;
    // Why a statement failed, in plain Chinese; the statement and its values tell a text that is
    // too long from an empty one.
    virtual QString problemOf(const QSqlError& error, const QString& sql, const QVariantList& values) const = 0;
    // True when the statement failed because the connection is gone; it is opened afresh at the
    // next operation.
    virtual bool connectionLost(const QSqlError& error) const = 0;
    // A condition matching `column` against one bound LIKE pattern (see likePattern),
    // ASCII-case-insensitively.
    virtual QString likeCondition(const QString& column) const = 0;
    // The column in a form the planner will not look up through its index.
    virtual QString withoutIndex(const QString& column) const = 0;
    // A text column read as a number for sums (our money and quantity texts).
    virtual QString numberOf(const QString& column) const = 0;
    // A condition that `column` equals one bound value, ASCII-case-insensitively.
    virtual QString equalCondition(const QString& column) const = 0;
    // The statement that sets a table's ID counter so the next new row gets lastUsed + 1; it
    // takes two bound values: lastUsed, then the table's name.
    virtual QString idCounterStatement() const = 0;
    // The INSERT as it is run, so that insertedId can read the new row's ID.
    virtual QString insertStatement(const QString& sql) const { return sql; }
    // The ID the engine gave the row that the INSERT just run on q added.
    virtual qint64 insertedId(QSqlQuery& q) const = 0;
    // True where several tills share the data: each sale has a key of its own and claims its
    // receipt number before it is printed.
    virtual bool keepsSaleKeys() const { return false; }
    // The channel on which other tills announce a change to one of the shop's lists (the table's
    // name as payload); empty where no other program writes.
    virtual QString changeChannel() const { return QString(); }
    // Begins a transaction that reads every table as of one moment.
    virtual QString beginSnapshotStatement() const { return QStringLiteral("BEGIN"); }
    // Run first in a sale's transaction: tills storing sales at once wait for each other here, so
    // each sees the receipt numbers the others stored. Empty where one program holds the data.
    virtual QString salesLockStatement() const { return QString(); }
    // The statement that writes a consistent copy of the whole database to the bound file name.
    virtual QString backupStatement() const = 0;

    // The LIKE pattern for text taken literally, "%", "_" and "\" included.
    static QString literalPattern(const QString& text);
    static QString startsWithPattern(const QString& text) { return literalPattern(text) + QLatin1Char('%'); }
    static QString containsPattern(const QString& text) {
        return QLatin1Char('%') + literalPattern(text) + QLatin1Char('%');
    }
};
