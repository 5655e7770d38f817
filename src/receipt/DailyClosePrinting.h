#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "receipt/DailyCloseSlip.h"

class Platform;
struct ReceiptPrinterSettings;
class QWidget;

// Prints the daily close (日结单) where this till prints its receipts: ESC/POS bytes when
// korvane.ini names a receipt printer, else a page on the default printer (the print dialog when
// there is none). Every failure is said; a print dialog the user cancels prints nothing, silently.
class DailyClosePrinting : public QObject {
    Q_OBJECT
public:
    // dataDirectory: the till's folder holding korvane.ini.
    DailyClosePrinting(Platform& platform, QString dataDirectory, QWidget* owner);

    void print(const QList<SlipLine>& lines, const QString& title);

private:
    bool printOnReceiptPrinter(const ReceiptPrinterSettings& printer, const QList<SlipLine>& lines);
    bool printPage(const QString& printer, const QList<SlipLine>& lines, const QString& title);

    Platform& platform_;
    QString dataDirectory_;
    QWidget* owner_;
    bool choosingPrinter_ = false;
};
