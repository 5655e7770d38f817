#pragma once

#include <QString>

// Where RX.mdb lives: $KORVANE_DATA_DIR, else the program's own folder when it is writable and
// the program is not installed, else the user's data folder (created when missing).
QString resolveDataDirectory();

// The same for a program in programDirectory.
QString dataDirectoryFor(const QString& programDirectory);
