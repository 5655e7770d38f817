#pragma once

#include "devices/PrinterLink.h"

struct _http_s;

// A raw CUPS queue: the bytes go to the scheduler as one job that no filter touches. The
// scheduler takes the job; the printer's own state stays its business.
class CupsRawLink : public PrinterLink {
public:
    CupsRawLink(QString queue, QString name);
    ~CupsRawLink() override;

    // Connects to the scheduler and finds the queue.
    bool open(QDeadlineTimer deadline, QString* problem) override;
    // Sends the bytes as one job.
    bool writeAll(const QByteArray& bytes, QDeadlineTimer deadline, QString* problem) override;

private:
    QString queue_;
    QString name_;
    _http_s* http_ = nullptr;
    // The deadline of the call under way, which libcups's waits look at.
    QDeadlineTimer deadline_;
};
