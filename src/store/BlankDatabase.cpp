/*
 * Builds a fresh database from the schema and seed scripts in a hidden temporary file beside the
 * target, syncs it and renames it into place. The target path therefore either keeps its old file
 * or gets a whole new one. buildInto fills a file, buildBlankDatabaseBeside makes and cleans up
 * the temporary, writeBlankDatabase does the rename, and replaceFile is that rename plus a sync of
 * the folder.
 */
#include "store/BlankDatabase.h"

#include <fcntl.h>
#include <unistd.h>

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <QSqlError>

#include "store/SampleLogo.h"
#include "store/Schema.h"
#include "store/StoreProblem.h"

namespace {

QString buildInto(const QString& file) {
    static QAtomicInt counter;
    // A unique connection name for each call lets builds run on several threads at once.
    const QString name = QStringLiteral("korvane-blank-%1").arg(counter.fetchAndAddRelaxed(1));
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open()) {
            problem = StoreProblem::fromSqlError(db.lastError());
        } else {
            QSqlQuery q(db);
            // The build runs in one transaction in rollback-journal mode. WAL is switched on only
            // after the commit, so the finished file opens in WAL mode.
            bool done = q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) && db.transaction();
            const QStringList script =
                Schema::statements(QStringLiteral(":/store/schema.sql")) + Schema::statements(QStringLiteral(":/store/seed.sql"));
            // The first failing statement stops the script, and its error is the one reported.
            for (const QString& statement : script) {
                if (!done) break;
                // Only the seed's logo row takes a value.
                if (statement.contains(QLatin1Char('?'))) {
                    done = q.prepare(statement);
                    q.addBindValue(sampleLogoJpeg());
                    done = done && q.exec();
                } else {
                    done = q.exec(statement);
                }
            }
            if (!done) problem = StoreProblem::fromSqlError(q.lastError());
            if (done && !db.commit()) problem = StoreProblem::fromSqlError(db.lastError());
            if (problem.isEmpty() && !q.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
                problem = StoreProblem::fromSqlError(q.lastError());
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return problem;
}

bool syncPath(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

bool replaceFile(const QString& from, const QString& to) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) return false;
    // Syncing the folder makes the rename itself durable; its result does not change the return
    // value.
    syncPath(QFileInfo(to).absolutePath(), O_RDONLY | O_DIRECTORY);
    return true;
}

QString buildBlankDatabaseBeside(const QString& path, QString* problem) {
    const QFileInfo target(path);
    // Placed beside the target, so the later rename stays within one file system.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.RX.mdb.new-XXXXXX"));
    errno = 0;
    if (!temp.open()) {
        *problem = StoreProblem::fromErrno(errno ? errno : EACCES);
        return QString();
    }
    const QString tempPath = temp.fileName();
    // Closed but kept, so the object still deletes the file on any early return.
    temp.close();

    *problem = buildInto(tempPath);
    if (problem->isEmpty() && !syncPath(tempPath, O_RDWR)) *problem = StoreProblem::fromErrno(errno);
    // Side files from the build are removed on success and on failure alike.
    QFile::remove(tempPath + QStringLiteral("-journal"));
    QFile::remove(tempPath + QStringLiteral("-wal"));
    QFile::remove(tempPath + QStringLiteral("-shm"));
    if (!problem->isEmpty()) return QString();
    // Only a finished file survives the temporary object's destruction.
    temp.setAutoRemove(false);
    return tempPath;
}

bool writeBlankDatabase(const QString& path, QString* problem) {
    QString why;
    const QString built = buildBlankDatabaseBeside(path, &why);
    // A failed rename removes the built file and leaves the target untouched.
    if (!built.isEmpty() && !replaceFile(built, QFileInfo(path).absoluteFilePath())) {
        why = StoreProblem::fromErrno(errno);
        QFile::remove(built);
    }
    if (problem) *problem = why;
    return why.isEmpty();
}
