#include "devices/ReceiptPrinter.h"

#include "devices/LinkLimits.h"
#include "devices/PrinterLink.h"

namespace {

// DLE EOT n: the printer answers at once with one byte, even while it is offline.
QByteArray statusRequest(char n) { return QByteArray("\x10\x04", 2) + n; }

}  // namespace

ReceiptPrinter::ReceiptPrinter(ReceiptPrinterSettings settings) : settings_(std::move(settings)) {}

PrinterStatus ReceiptPrinter::ask(PrinterLink& link) {
    if (!link.answers()) return PrinterStatus::fromAnswers(std::nullopt, std::nullopt, std::nullopt);
    // A printer that did not answer (or not with a status) will not answer the next: one wait is enough.
    const auto next = [&link](std::optional<quint8> before, char n) -> std::optional<quint8> {
        if (!PrinterStatus::isStatus(before)) return std::nullopt;
        return link.ask(statusRequest(n), QDeadlineTimer(LinkLimits::answerMs));
    };
    const std::optional<quint8> printer = link.ask(statusRequest(1), QDeadlineTimer(LinkLimits::answerMs));
    const std::optional<quint8> offlineCause = next(printer, 2);
    const std::optional<quint8> paper = next(offlineCause, 4);
    return PrinterStatus::fromAnswers(printer, offlineCause, paper);
}

PrinterStatus ReceiptPrinter::status() const {
    QString problem;
    const std::unique_ptr<PrinterLink> link = PrinterLink::connect(settings_.address, &problem);
    if (!link) return PrinterStatus::unreachable(problem);
    return ask(*link);
}

SendResult ReceiptPrinter::send(const QByteArray& bytes) const {
    QString problem;
    const std::unique_ptr<PrinterLink> link = PrinterLink::connect(settings_.address, &problem);
    if (!link) return SendResult::failure(problem);
    const PrinterStatus status = ask(*link);
    if (!status.allowsPrinting()) return SendResult::failure(status.problem());
    if (!link->writeAll(bytes, QDeadlineTimer(LinkLimits::writeMs), &problem)) return SendResult::failure(problem);
    return SendResult::success();
}
