/*
 * Picks the link class for a parsed address and opens it within the connect limit; a link that
 * fails to open is dropped before returning.
 */
#include "devices/PrinterLink.h"

#include "devices/CupsRawLink.h"
#include "devices/DeviceFileLink.h"
#include "devices/LinkLimits.h"
#include "devices/PrinterAddress.h"
#include "devices/TcpLink.h"

std::unique_ptr<PrinterLink> PrinterLink::to(const PrinterAddress& address) {
    switch (address.kind) {
    case PrinterAddress::Kind::Tcp:
        return std::make_unique<TcpLink>(address.host, address.port, address.text);
    case PrinterAddress::Kind::Serial:
        return std::make_unique<DeviceFileLink>(address.path, address.baud, address.text);
    case PrinterAddress::Kind::CupsQueue:
        return std::make_unique<CupsRawLink>(address.queue, address.text);
    // A plain device path leaves the switch and is opened with baud 0, so a serial port keeps its
    // current speed.
    case PrinterAddress::Kind::Device:
        break;
    }
    return std::make_unique<DeviceFileLink>(address.path, 0, address.text);
}

std::unique_ptr<PrinterLink> PrinterLink::connect(const QString& address, QString* problem) {
    const std::optional<PrinterAddress> parsed = PrinterAddress::parse(address, problem);
    if (!parsed) return nullptr;
    std::unique_ptr<PrinterLink> link = to(*parsed);
    // On failure the unique_ptr is destroyed on return, so the half-opened link is closed and
    // never reaches the caller.
    if (!link->open(QDeadlineTimer(LinkLimits::connectMs), problem)) return nullptr;
    return link;
}

// Links that cannot answer keep this default, which ignores the request and reports silence.
std::optional<quint8> PrinterLink::ask(const QByteArray&, QDeadlineTimer) { return std::nullopt; }
