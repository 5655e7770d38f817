#pragma once

#include <QString>

// What belongs to this till and not to the shop, kept in korvane.ini in the data folder (INI,
// readable by its owner only): which database the till uses. KORVANE_DATABASE_URL overrides the
// file for one run.
class TillSettings {
public:
    explicit TillSettings(QString dataDirectory);

    QString filePath() const;
    // Why the file cannot be read (not INI, no permission), in plain Chinese; empty when it can
    // or when there is none.
    QString problem() const;

    // The server's address for this run; empty: the local file RX.mdb.
    QString databaseUrl() const;
    // True when the address comes from KORVANE_DATABASE_URL, not from the file.
    static bool urlFromEnvironment();
    // The address kept in the file (empty: the local file).
    QString storedDatabaseUrl() const;
    // Writes the address into the file, other settings kept; false with *problem set when the
    // file cannot be written (it is then as it was).
    bool setDatabaseUrl(const QString& url, QString* problem);

private:
    QString notIni(const QByteArray& content) const;

    QString directory_;
};
