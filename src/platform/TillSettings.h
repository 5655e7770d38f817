#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "platform/ReceiptPrinterSettings.h"

class QSettings;

// What belongs to this till and not to the shop, kept in korvane.ini in the data folder (INI,
// readable by its owner only): which database the till uses ([database]), its receipt printer and
// cash drawer ([receipt-printer]), its name ([till]), where its automatic backups go and how the
// last one failed ([backup]). KORVANE_DATABASE_URL overrides the file for one run.
// A comment takes a line of its own (";" or "#" first) or follows a value after ";" as QSettings
// reads it; the program's own writes keep the values but not the comments.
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

    // The till's name on its sales and daily closes: [till] name, else the machine's host name.
    QString tillName() const;

    // The receipt printer as the file sets it; what it leaves out (or the whole group) as the
    // defaults: the system printer, as before the group existed.
    ReceiptPrinterSettings receiptPrinter() const;
    // Writes the whole [receipt-printer] group, other settings kept; as setDatabaseUrl.
    bool setReceiptPrinter(const ReceiptPrinterSettings& printer, QString* problem);

    // The folder of the automatic backups as the file gives it ([backup] folder; empty: the default
    // 备份 in the data folder); a relative one is read from the data folder.
    QString backupFolder() const;
    bool setBackupFolder(const QString& folder, QString* problem);

    // The last automatic backup that failed and why, until a good one clears it.
    struct BackupFailure {
        QString time;
        QString reason;
    };
    std::optional<BackupFailure> lastBackupFailure() const;
    bool setLastBackupFailure(const BackupFailure& failure, QString* problem);
    bool clearLastBackupFailure(QString* problem);

private:
    QString notIni(const QByteArray& content) const;
    bool write(const std::function<void(QSettings&)>& change, QString* problem);

    QString directory_;
};
