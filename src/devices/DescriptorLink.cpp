#include "devices/DescriptorLink.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "devices/LinkLimits.h"
#include "devices/SystemErrorText.h"

namespace {

// How long to wait now: until the deadline, or until the printer has taken nothing for the write
// limit (a slow serial line gets a later deadline but must keep moving).
int waitMs(const QDeadlineTimer& deadline, const QDeadlineTimer& stall) {
    return int(std::max<qint64>(0, std::min(deadline.remainingTime(), stall.remainingTime())));
}

}  // namespace

DescriptorLink::DescriptorLink(QString name) : name_(std::move(name)) {}

DescriptorLink::~DescriptorLink() {
    if (fd_ >= 0) ::close(fd_);
}

void DescriptorLink::adopt(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

ssize_t DescriptorLink::put(const char* data, size_t size) { return ::write(fd_, data, size); }

QString DescriptorLink::timedOut() const {
    return QStringLiteral("小票打印机“%1”在限定时间内没有收下要打印的内容（可能缺纸、卡纸、离线，或这个地址不是打印机）。")
        .arg(name_);
}

bool DescriptorLink::writeAll(const QByteArray& bytes, QDeadlineTimer deadline, QString* problem) {
    if (send(bytes, deadline, problem)) return true;
    dropPending();
    return false;
}

bool DescriptorLink::send(const QByteArray& bytes, QDeadlineTimer deadline, QString* problem) {
    problem->clear();
    QDeadlineTimer stall(LinkLimits::writeMs);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = put(bytes.constData() + done, size_t(bytes.size() - done));
        if (written > 0) {
            done += written;
            stall.setRemainingTime(LinkLimits::writeMs);
            continue;
        }
        if (written < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
            *problem = QStringLiteral("向小票打印机“%1”发送时出错：%2。").arg(name_, systemErrorText(errno));
            return false;
        }
        const int wait = waitMs(deadline, stall);
        if (wait == 0) {
            *problem = timedOut();
            return false;
        }
        pollfd ready{fd_, POLLOUT, 0};
        // A broken link shows as an error from the next write.
        if (::poll(&ready, 1, wait) < 0 && errno != EINTR) {
            *problem = QStringLiteral("向小票打印机“%1”发送时出错：%2。").arg(name_, systemErrorText(errno));
            return false;
        }
    }
    return waitUntilSent(deadline, problem);
}

// What the system still holds for the printer has reached it once the queue is empty: a
// printer that takes nothing is noticed here rather than later, unseen.
bool DescriptorLink::waitUntilSent(QDeadlineTimer deadline, QString* problem) {
    QDeadlineTimer stall(LinkLimits::writeMs);
    int before = -1;
    for (;;) {
        const int left = unsent();
        if (left <= 0) return true;
        if (left != before) stall.setRemainingTime(LinkLimits::writeMs);
        before = left;
        const int wait = waitMs(deadline, stall);
        if (wait == 0) {
            *problem = timedOut();
            return false;
        }
        // The queue gives no event when it shrinks: look again shortly.
        ::poll(nullptr, 0, std::min(wait, 10));
    }
}

void DescriptorLink::discardInput() {
    char buffer[256];
    for (int round = 0; round < 64; ++round) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0) return;
    }
}

std::optional<quint8> DescriptorLink::ask(const QByteArray& request, QDeadlineTimer deadline) {
    // Anything that came unasked (automatic status) must not pass for the answer.
    discardInput();
    QString ignored;
    if (!send(request, deadline, &ignored)) return std::nullopt;
    for (;;) {
        const qint64 wait = deadline.remainingTime();
        if (wait <= 0) return std::nullopt;
        pollfd ready{fd_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(wait));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return std::nullopt;
        quint8 byte = 0;
        const ssize_t got = ::read(fd_, &byte, 1);
        if (got == 1) return byte;
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        // Closed or broken: no answer will come.
        return std::nullopt;
    }
}
