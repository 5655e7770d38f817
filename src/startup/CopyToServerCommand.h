#pragma once

#include <QString>

// korvane --copy-to-server URL: the till's RX.mdb, every table with its IDs, onto an empty
// server database; the till then uses the server. Run while the program is closed.

// With the data folder and the URL; prints what it did (or why not) and returns the exit code.
int runCopyToServerCommand(const QString& dataDirectory, const QString& url);
