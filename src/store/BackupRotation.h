#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The names of the automatic backups (RX-2026-12-13-183000.mdb) and which of them to keep: the
// day's last copy of the 7 latest days with a copy, and the week's last copy of the 4 latest
// weeks with a copy (weeks from Monday). A name that is not one of ours is never touched, nor is a
// copy dated after today (a clock that was wrong must not push the real copies out).
namespace BackupRotation {

QString fileName(const QDateTime& when);
// The copy the current data leave behind before a restore; never rotated away.
QString beforeRestoreFileName(const QDateTime& when);
// When the named automatic backup was taken, as its name reads; none for any other name.
std::optional<QDateTime> timeOf(const QString& fileName);
// Of the names in a backup folder, those to delete, given today's date.
QStringList toDelete(const QStringList& fileNames, const QDate& today);

}  // namespace BackupRotation
