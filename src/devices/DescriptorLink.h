#pragma once

#include <sys/types.h>

#include "devices/PrinterLink.h"

// A link over a file descriptor (socket, device file), kept non-blocking and waited on with
// poll, so no call outlasts its deadline.
class DescriptorLink : public PrinterLink {
public:
    ~DescriptorLink() override;

    bool writeAll(const QByteArray& bytes, QDeadlineTimer deadline, QString* problem) override;
    std::optional<quint8> ask(const QByteArray& request, QDeadlineTimer deadline) override;

protected:
    explicit DescriptorLink(QString name);

    // Takes over an open, non-blocking descriptor.
    void adopt(int fd);
    int descriptor() const { return fd_; }
    // The address as written, for messages.
    const QString& name() const { return name_; }

    // Writes some of the bytes, as write(2) does.
    virtual ssize_t put(const char* data, size_t size);
    // Bytes taken but not yet passed on to the printer; 0 where the link cannot tell.
    virtual int unsent() const { return 0; }
    // After a failed write: what is still queued need not go out later, nor hold up the close.
    virtual void dropPending() {}

private:
    // writeAll without giving up what is queued on failure.
    bool send(const QByteArray& bytes, QDeadlineTimer deadline, QString* problem);
    void discardInput();
    bool waitUntilSent(QDeadlineTimer deadline, QString* problem);
    QString timedOut() const;

    QString name_;
    int fd_ = -1;
};
