#pragma once

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// A new database being filled with another program's rows, their IDs kept, in one transaction:
// built blank at a path, emptied of the sample rows, filled table by table, then kept or dropped.
// Errors come back as texts for the user (Chinese); an empty text means done.
class ImportTarget {
public:
    enum class Kind { Integer, Text, DateTime, Blob };
    struct Column {
        QString name;
        Kind kind;
    };
    struct Table {
        QString name;
        QList<Column> columns;  // ID first
        // The old program's files have this table; ours alone keep the others.
        bool inOldFiles = true;
    };
    // Our tables in the order they are filled: receipts before their lines, settings last.
    static const QList<Table>& tables();
    static bool isSettings(const Table& table);

    ImportTarget();
    ~ImportTarget();
    ImportTarget(const ImportTarget&) = delete;
    ImportTarget& operator=(const ImportTarget&) = delete;

    // Writes a blank database at path and begins filling it; the sample rows are removed, the
    // blank settings row is kept until the old file brings its own.
    QString begin(const QString& path);
    // The blank database's settings row, column by column.
    QVariantList blankSettings() const { return blankSettings_; }
    QString removeSettings();
    // Rows for one table, with the columns given (in the table's order).
    QString prepareRows(const Table& table, const QStringList& columns);
    // A reason (plain Chinese) when the row was refused; empty when stored.
    QString addRow(const QVariantList& values);
    // The next ID of the table continues after lastUsed.
    QString continueIdsAfter(const Table& table, qint64 lastUsed);
    // Makes sure one administrator exists; the name added (empty when there was one already).
    QString keepAnAdministrator(const QString& passwordDigest, QString* added);
    // Commits the rows and leaves the file closed and whole; with keep false, drops them.
    QString finish(bool keep);

private:
    QString failure(const QSqlQuery& q) const;

    QString connection_;
    QSqlQuery insert_;
    QVariantList blankSettings_;
    bool open_ = false;
};
