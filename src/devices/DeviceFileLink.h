#pragma once

#include "devices/DescriptorLink.h"

// A printer behind a device file: a USB printer (/dev/usb/lp0, which answers status requests
// too), a serial port (set to raw bytes; to 8N1 at the asked speed for a serial: address), or any
// file the bytes should be added to.
class DeviceFileLink : public DescriptorLink {
public:
    // baud 0: a plain device path, whose serial port (if it is one) keeps its speed.
    DeviceFileLink(QString path, int baud, QString name);

    bool open(QDeadlineTimer deadline, QString* problem) override;
    bool writeAll(const QByteArray& bytes, QDeadlineTimer deadline, QString* problem) override;
    bool answers() const override { return answers_; }

protected:
    int unsent() const override;
    void dropPending() override;

private:
    bool setUpLine(QString* problem);

    QString path_;
    int baud_;
    bool answers_ = false;
    bool terminal_ = false;
    // The line's speed in baud; 0 when unknown.
    int lineSpeed_ = 0;
};
