/*
 * Builds the drawer pulse for the configured pin and sends it over a freshly connected PrinterLink
 * to the printer's address.
 */
#include "devices/CashDrawer.h"

#include "devices/LinkLimits.h"
#include "devices/PrinterLink.h"

namespace {

// Pulse lengths in units of 2 ms: long enough for a drawer's solenoid, then a rest.
constexpr char onTime = 50;
constexpr char offTime = char(250);

}  // namespace

CashDrawer::CashDrawer(ReceiptPrinterSettings settings) : settings_(std::move(settings)) {}

// Each pin gets its own selector byte, followed by the shared on and off times. Off, or any value
// not listed, gives an empty array.
QByteArray CashDrawer::kick(ReceiptPrinterSettings::Drawer drawer) {
    switch (drawer) {
    case ReceiptPrinterSettings::Drawer::Pin2:
        return QByteArray("\x1b\x70\x00", 3) + onTime + offTime;
    case ReceiptPrinterSettings::Drawer::Pin5:
        return QByteArray("\x1b\x70\x01", 3) + onTime + offTime;
    case ReceiptPrinterSettings::Drawer::Off:
        break;
    }
    return QByteArray();
}

SendResult CashDrawer::open() const {
    const QByteArray pulse = kick(settings_.drawer);
    // No pulse means no drawer, and success comes without touching the printer.
    if (pulse.isEmpty()) return SendResult::success();
    QString problem;
    const std::unique_ptr<PrinterLink> link = PrinterLink::connect(settings_.address, &problem);
    // A failed connect and a failed write both end here, with the text either of them put in
    // problem.
    if (link && link->writeAll(pulse, QDeadlineTimer(LinkLimits::writeMs), &problem)) return SendResult::success();
    return SendResult::failure(QStringLiteral("无法打开钱箱：%1").arg(problem));
}
