/*
 * Connects to the CUPS scheduler, checks that the named queue exists, then sends each write as one
 * raw job. open must have succeeded before writeAll, which uses its connection. Each call stores
 * its deadline in deadline_, and the timeout callback installed in open reads that member, so
 * libcups waits end when the current call's deadline passes.
 */
#include "devices/CupsRawLink.h"

#include <cups/cups.h>

#include <algorithm>

namespace {

// libcups asks this each time a wait passes its timeout: go on while the deadline lasts.
int stillWaiting(http_t*, void* deadline) {
    return static_cast<QDeadlineTimer*>(deadline)->hasExpired() ? 0 : 1;
}

QString lastError() { return QString::fromUtf8(cupsLastErrorString()); }

}  // namespace

CupsRawLink::CupsRawLink(QString queue, QString name) : queue_(std::move(queue)), name_(std::move(name)) {}

CupsRawLink::~CupsRawLink() {
    if (http_) httpClose(http_);
}

bool CupsRawLink::open(QDeadlineTimer deadline, QString* problem) {
    problem->clear();
    // The connect wait is at least 1 ms, even when the deadline has already run out.
    const int wait = int(std::max<qint64>(1, deadline.remainingTime()));
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, wait, nullptr);
    if (!http_) {
        *problem = QStringLiteral("无法连接小票打印机“%1”：连不上 CUPS 打印服务（%2）。")
                       .arg(name_, QString::fromUtf8(cupsServer()));
        return false;
    }
    // Every wait of the scheduler's looks at the deadline, a quarter of a second at a time.
    deadline_ = deadline;
    // The callback holds a pointer to the member, so writeAll only needs to replace deadline_ for
    // its own deadline to apply.
    httpSetTimeout(http_, 0.25, stillWaiting, &deadline_);
    const QByteArray queue = queue_.toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(http_, queue.constData(), nullptr);
    if (!dest) {
        *problem = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND || cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE
                       ? QStringLiteral("无法连接小票打印机“%1”：CUPS 中没有名为“%2”的打印队列。").arg(name_, queue_)
                       : QStringLiteral("无法连接小票打印机“%1”：%2。").arg(name_, lastError());
        return false;
    }
    cupsFreeDests(1, dest);
    return true;
}

bool CupsRawLink::writeAll(const QByteArray& bytes, QDeadlineTimer deadline, QString* problem) {
    problem->clear();
    deadline_ = deadline;
    const QByteArray queue = queue_.toUtf8();
    const auto refused = [&](int job) {
        *problem = QStringLiteral("CUPS 打印队列“%1”没有接受小票：%2。").arg(queue_, lastError());
        // A job that was created is cancelled, so no empty or partial job stays queued.
        if (job > 0) cupsCancelJob2(http_, queue.constData(), job, 0);
        return false;
    };
    const int job = cupsCreateJob(http_, queue.constData(), "Korvane receipt", 0, nullptr);
    if (job <= 0) return refused(0);
    if (cupsStartDocument(http_, queue.constData(), job, "receipt", CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE)
        return refused(job);
    if (cupsWriteRequestData(http_, bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE) {
        // The open document is closed before the job is cancelled.
        cupsFinishDocument(http_, queue.constData());
        return refused(job);
    }
    // The job counts as sent only when the scheduler answers the finished document with an OK
    // status.
    if (cupsFinishDocument(http_, queue.constData()) != IPP_STATUS_OK) return refused(job);
    return true;
}
