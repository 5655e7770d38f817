#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <memory>
#include <optional>

struct PrinterAddress;

// One connection to a receipt printer. Every call returns by its (finite) deadline: the counter
// calls these from the window's thread. Closing happens when the link goes.
class PrinterLink {
public:
    virtual ~PrinterLink() = default;
    PrinterLink(const PrinterLink&) = delete;
    PrinterLink& operator=(const PrinterLink&) = delete;

    // The link an address needs, not yet open.
    static std::unique_ptr<PrinterLink> to(const PrinterAddress& address);
    // Parses the address and opens its link within the connect limit; null, with *problem saying
    // why in plain Chinese, otherwise.
    static std::unique_ptr<PrinterLink> connect(const QString& address, QString* problem);

    // False, with *problem in plain Chinese, when the printer cannot be reached by the deadline.
    virtual bool open(QDeadlineTimer deadline, QString* problem) = 0;
    // Hands over every byte; false, with *problem, when the printer has not taken them all by
    // the deadline or the link broke.
    virtual bool writeAll(const QByteArray& bytes, QDeadlineTimer deadline, QString* problem) = 0;
    // Whether the printer can answer over this link.
    virtual bool answers() const { return false; }
    // Sends a request and returns the first byte that comes back by the deadline; none when the
    // printer stays silent or cannot answer.
    virtual std::optional<quint8> ask(const QByteArray& request, QDeadlineTimer deadline);

protected:
    PrinterLink() = default;
};
