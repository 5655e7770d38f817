#pragma once

#include <QString>

// Looks at the first 100 bytes of a file: an empty text when it is a whole SQLite database,
// else what is wrong (empty, not SQLite, truncated). Pages still in the journal count as present.
QString checkSqliteHeader(const QString& path);
// True when a write-ahead log with at least one page lies beside the database file.
bool hasJournalFrames(const QString& databasePath);
