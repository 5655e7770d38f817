#pragma once

#include <QString>

// A write-ahead log left beside the database by a run that did not close. SQLite replays any log
// it finds, even one that belongs to another file, so an untouched copy of the file and its log is
// kept first; when what comes out is not sound, the untouched file goes back.
class JournalRecovery {
public:
    explicit JournalRecovery(QString databasePath);

    // A log with pages lies beside the file and no other program has the database open.
    bool needed() const;
    // Copies file and log to "RX-恢复前.mdb" (or "-2", "-3" …) and its "-wal"; on failure nothing is changed
    // and the reason is returned.
    QString keepUntouchedCopy();
    // The replay checked out: the copy is no longer wanted.
    void discardCopy();
    // The untouched file goes back in place without its log; the copied pair stays for the owner.
    bool putFileBackWithoutLog();
    // File and log go back exactly as they were found; the copy is removed.
    bool putBothBack();

    QString keptFileName() const;
    QString keptLogFileName() const;

private:
    bool copyInPlace(const QString& from, const QString& to) const;

    QString path_;
    QString kept_;
};
