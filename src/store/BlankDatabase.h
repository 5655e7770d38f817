#pragma once

#include <QString>

// Writes a new database with the seed rows at path. It is built in a temporary file beside
// the target and renamed into place, so the target is either the whole new file or untouched.
// On failure *problem (when given) says why in plain Chinese.
bool writeBlankDatabase(const QString& path, QString* problem = nullptr);

// Builds the whole new database in a hidden file in path's folder and returns that file's path,
// for the caller to rename into place when it is ready; empty on failure, with *problem set.
QString buildBlankDatabaseBeside(const QString& path, QString* problem);

// Puts from in place of to in one step (rename within a folder), then syncs the folder.
bool replaceFile(const QString& from, const QString& to);
