#pragma once

#include <QString>

class Database;

// Writes a consistent copy of the whole open database to newFile, a name that must not exist
// yet, as a local database file (a server's rows are read in one snapshot); *problem says why
// when it fails.
bool writeDatabaseCopy(Database& db, const QString& newFile, QString* problem);
