/*
 * Copies the open database into a new local file. When the engine has its own backup statement,
 * that statement does the work. Otherwise a blank file of our format is written and every table's
 * rows are copied into it through a second connection, and the file is removed if any step fails.
 */
#include "store/DatabaseCopy.h"

#include <QAtomicInt>
#include <QFile>

#include "store/BlankDatabase.h"
#include "store/Database.h"
#include "store/TableCopy.h"

bool writeDatabaseCopy(Database& db, const QString& newFile, QString* problem) {
    problem->clear();
    const QString statement = db.engine().backupStatement();
    if (!statement.isEmpty()) {
        if (db.execute(statement, {newFile})) return true;
        *problem = db.problem();
        return false;
    }
    // A server's rows go into a local file of our own format, which a single till can open.
    if (!writeBlankDatabase(newFile, problem)) return false;
    static QAtomicInt counter;
    bool copied = false;
    {
        // The counter gives each copy connection its own Qt connection name. The inner scope ends
        // that connection before the failed file is removed.
        Database file(QStringLiteral("korvane-copy-%1").arg(counter.fetchAndAddRelaxed(1)));
        if (!file.open(newFile)) {
            *problem = file.problem();
        } else {
            TableCopy copy(db, file);
            copied = copy.copy(false).has_value();
            if (!copied) *problem = copy.problem();
        }
    }
    if (!copied) QFile::remove(newFile);
    return copied;
}
