#pragma once

#include "devices/DescriptorLink.h"

// A network printer's raw port (9100): the bytes go straight to the printer, which answers
// status requests over the same connection.
class TcpLink : public DescriptorLink {
public:
    TcpLink(QString host, int port, QString name);

    bool open(QDeadlineTimer deadline, QString* problem) override;
    bool answers() const override { return true; }

protected:
    ssize_t put(const char* data, size_t size) override;
    int unsent() const override;
    void dropPending() override;

private:
    QString host_;
    int port_;
};
