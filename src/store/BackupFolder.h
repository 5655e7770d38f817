#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

class Database;

// The till's folder of backups: [backup] folder in korvane.ini (relative to the data folder), else
// 备份 in the data folder, made when missing. A folder the owner named is never made: when a
// backup disk is not plugged in, the copies must not quietly fill the disk the data are on.
// Every copy is written under a hidden temporary name, made private and renamed, so a
// half-written backup never looks like one.
class BackupFolder {
public:
    enum class Copy { Automatic, BeforeRestore };

    explicit BackupFolder(const QString& dataDirectory);

    QString path() const { return path_; }

    // Writes a consistent copy of the data at `target` (RX.mdb's path or the server's address)
    // through a connection of its own, so it may run on any thread. Named after `when` (a second
    // later when that name is taken). The new file's path; empty, with problem() set and nothing
    // left behind, when it failed.
    QString write(const QString& target, Copy copy, const QDateTime& when);
    // The same through a connection already open, on that connection's thread.
    QString write(Database& db, Copy copy, const QDateTime& when);

    // True when the folder holds an automatic copy taken on that day.
    bool hasCopyFrom(const QDate& day) const;
    // Deletes the automatic copies the rotation no longer keeps, and copies a killed run left
    // half-written; other files stay.
    void rotate(const QDate& today);

    // Why the last write failed, in plain Chinese; names the folder where it is at fault.
    QString problem() const { return problem_; }

private:
    bool ready();
    QString freeName(Copy copy, const QDateTime& when) const;
    QString writeThrough(Database& db, Copy copy, const QDateTime& when);
    QString folderProblem(int error) const;

    QString path_;
    bool named_ = false;
    QString problem_;
};
