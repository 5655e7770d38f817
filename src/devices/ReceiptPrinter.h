#pragma once

#include <QByteArray>

#include "devices/PrinterStatus.h"
#include "devices/SendResult.h"
#include "platform/ReceiptPrinterSettings.h"

class PrinterLink;

// The till's ESC/POS receipt printer at the address korvane.ini gives. Calls are synchronous and
// bounded by LinkLimits (at most about 7.5 s), so the counter may call them from its window and
// the worst case is a short wait with a clear answer; they touch no Qt object, so a worker thread
// may run them instead.
class ReceiptPrinter {
public:
    explicit ReceiptPrinter(ReceiptPrinterSettings settings);

    // Connects, asks the printer how it is where the link lets it answer, and disconnects.
    PrinterStatus status() const;
    // Sends one receipt's bytes over one connection. Where the printer can answer it is asked
    // first: a cover left open or no paper stops the print before anything is sent. Failure, with
    // the reason, when it cannot be reached or does not take all the bytes in time.
    SendResult send(const QByteArray& bytes) const;

private:
    static PrinterStatus ask(PrinterLink& link);

    ReceiptPrinterSettings settings_;
};
