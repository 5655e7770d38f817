#pragma once

#include <QString>

class Database;

// Empties every table of the open database and puts a new database's sample rows back, in one
// transaction: a failure leaves every row as it was. For a server, whose data cannot be
// replaced by a new file.
bool resetToBlank(Database& db, QString* problem);
