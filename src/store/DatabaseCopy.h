#pragma once

#include <QString>

class Database;

// Writes a consistent copy of the whole open database to newFile, a name that must not exist
// yet; the database's problem says why when it fails.
bool writeDatabaseCopy(Database& db, const QString& newFile);
