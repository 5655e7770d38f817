#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class Database;
class QTemporaryDir;

// Puts a backup in the place of the shop's data. The chosen file is copied and the copy opened
// through every check a database gets at open (ours, of a version this program reads — an older
// one is brought up to date —, our tables) and SQLite's quick_check, so the chosen file itself is
// only ever read. Then the current data are backed up into the backup folder and the copy takes
// their place whole: a local file by one rename, a server's tables in one transaction under the
// sales lock, so no till's sale lands halfway through. Any failure leaves the data as they were.
class BackupRestore {
public:
    // What the checked backup holds, for the question before it replaces anything.
    struct Contents {
        qint64 sales = 0;
        QString lastSaleTime;
    };
    // What was restored, for the shop's journal and the user.
    struct Restored {
        QString file;           // the backup chosen
        QString beforeRestore;  // where the data as they were went
        QDateTime at;
    };

    BackupRestore(Database& db, QString dataDirectory);
    ~BackupRestore();
    BackupRestore(const BackupRestore&) = delete;
    BackupRestore& operator=(const BackupRestore&) = delete;

    // Copies and checks the chosen file; the data are not touched. False, with problem(), when the
    // file cannot be restored.
    bool prepare(const QString& chosen);
    Contents contents() const { return contents_; }
    // Backs up the current data, then puts the prepared backup in their place. Afterwards the
    // connection is open on the restored data. None, with problem() and the data as they were,
    // when it failed.
    std::optional<Restored> restore(const QDateTime& now);

    // Why the last step failed, in plain Chinese.
    QString problem() const { return problem_; }

private:
    bool fail(const QString& problem);
    bool copyChosen(const QString& chosen, const QString& folder);
    bool swapLocalFile();
    bool copyIntoServer();
    void dropCopy();

    Database& db_;
    QString dataDirectory_;
    QString chosen_;
    std::unique_ptr<QTemporaryDir> aside_;
    QString copyPath_;
    std::unique_ptr<Database> copy_;
    Contents contents_;
    QString problem_;
};
