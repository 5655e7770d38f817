#pragma once

#include <QString>

class Database;

// Copies every table of the till's open local database to the server at url, IDs kept and the
// ID counters past them; a server that holds sales of its own is refused and left as it is.
// True with *report naming the counts, or false with *report saying why.
bool copyToServer(Database& local, const QString& url, QString* report);
