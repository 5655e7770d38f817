/*
 * Connects to a network printer within one deadline. lookUp resolves the host, trying it as a
 * numeric address first and otherwise doing a name lookup on a detached thread; connectTo then
 * tries each endpoint with a non-blocking connect polled against the same deadline, and the first
 * descriptor that connects is handed to adopt. Because all endpoints share one deadline, a slow
 * first endpoint leaves less time for the others. The remaining overrides send without SIGPIPE,
 * report the socket's send queue, and make a later close reset the connection instead of draining
 * it.
 */
#include "devices/TcpLink.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "devices/LinkLimits.h"
#include "devices/SystemErrorText.h"

namespace {

// A copy of one getaddrinfo address, stored in a buffer large enough for any family, so it
// outlives freeaddrinfo.
struct Endpoint {
    sockaddr_storage address{};
    socklen_t length = 0;
};

// getaddrinfo's answer, or its error code.
struct Lookup {
    // Shared by the waiting caller and the resolver thread; every field is read and written under
    // the mutex, and done is set last.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    int error = 0;
    std::vector<Endpoint> endpoints;
};

// The port is always a decimal number, so AI_NUMERICSERV skips any service-name lookup. Endpoints
// keep getaddrinfo's order; the result is getaddrinfo's error code, 0 on success.
int resolve(const QByteArray& host, const QByteArray& port, int flags, std::vector<Endpoint>* endpoints) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int error = ::getaddrinfo(host.constData(), port.constData(), &hints, &found);
    if (error != 0) return error;
    for (const addrinfo* each = found; each; each = each->ai_next) {
        Endpoint endpoint;
        // An address too large for the buffer is skipped rather than cut short; if every one is
        // skipped, the list stays empty and open reports the host as not found.
        if (each->ai_addrlen > sizeof endpoint.address) continue;
        std::memcpy(&endpoint.address, each->ai_addr, each->ai_addrlen);
        endpoint.length = each->ai_addrlen;
        endpoints->push_back(endpoint);
    }
    ::freeaddrinfo(found);
    return 0;
}

// A name server that does not answer would hold getaddrinfo far past the connect limit: the
// lookup runs on a thread of its own, left to finish alone when the limit comes first.
int lookUp(const QString& host, int port, QDeadlineTimer deadline, std::vector<Endpoint>* endpoints) {
    const QByteArray name = host.toUtf8();
    const QByteArray service = QByteArray::number(port);
    // An IP literal resolves without any name server; only EAI_NONAME (not numeric) leads on to a
    // real lookup, while success and other errors return at once.
    const int numeric = resolve(name, service, AI_NUMERICHOST, endpoints);
    if (numeric != EAI_NONAME) return numeric;
    // The thread shares ownership of the Lookup and has its own copies of name and service, so it
    // can finish safely after this function has given up and returned.
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, name, service] {
        std::vector<Endpoint> found;
        const int error = resolve(name, service, 0, &found);
        const std::lock_guard<std::mutex> hold(lookup->mutex);
        lookup->error = error;
        lookup->endpoints = std::move(found);
        lookup->done = true;
        lookup->finished.notify_all();
    }).detach();
    std::unique_lock<std::mutex> hold(lookup->mutex);
    // An expired deadline gives 0 ms, so the predicate is checked once and the wait ends; a
    // timeout is reported as EAI_AGAIN, which open words as a lookup timeout.
    if (!lookup->finished.wait_for(hold, std::chrono::milliseconds(deadline.remainingTime()),
                                   [&lookup] { return lookup->done; }))
        return EAI_AGAIN;
    *endpoints = lookup->endpoints;
    return lookup->error;
}

// Connects within the deadline; the connected descriptor, or -1 with *error set.
int connectTo(const Endpoint& endpoint, QDeadlineTimer deadline, int* error) {
    // Non-blocking, so connect returns EINPROGRESS instead of waiting past the deadline.
    const int fd = ::socket(endpoint.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    // A connect can finish at once, for example to a local address, so no poll is needed then.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&endpoint.address), endpoint.length) == 0) return fd;
    if (errno != EINPROGRESS) {
        *error = errno;
        ::close(fd);
        return -1;
    }
    for (;;) {
        const qint64 wait = deadline.remainingTime();
        pollfd ready{fd, POLLOUT, 0};
        // With no time left, poll is skipped and the zero result is treated as a timeout; EINTR
        // retries with the recomputed remaining time.
        const int polled = wait > 0 ? ::poll(&ready, 1, int(wait)) : 0;
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) {
            *error = polled == 0 ? ETIMEDOUT : errno;
            ::close(fd);
            return -1;
        }
        break;
    }
    int result = 0;
    socklen_t length = sizeof result;
    // POLLOUT only means the attempt has ended; SO_ERROR says whether it ended in a connection or
    // in an error such as ECONNREFUSED.
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &length) != 0) result = errno;
    if (result != 0) {
        *error = result;
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

TcpLink::TcpLink(QString host, int port, QString name)
    : DescriptorLink(std::move(name)), host_(std::move(host)), port_(port) {}

bool TcpLink::open(QDeadlineTimer deadline, QString* problem) {
    problem->clear();
    std::vector<Endpoint> endpoints;
    // A successful lookup can still leave no endpoints when every address was skipped, so both
    // cases count as host not found.
    const int lookup = lookUp(host_, port_, deadline, &endpoints);
    if (lookup != 0 || endpoints.empty()) {
        *problem = lookup == EAI_AGAIN
                       ? QStringLiteral("无法连接小票打印机“%1”：查找主机“%2”超时。").arg(name(), host_)
                       : QStringLiteral("无法连接小票打印机“%1”：找不到主机“%2”。").arg(name(), host_);
        return false;
    }
    int error = 0;
    // error keeps only the last endpoint's failure, so the message describes the last address that
    // was tried.
    for (const Endpoint& endpoint : endpoints) {
        const int fd = connectTo(endpoint, deadline, &error);
        if (fd >= 0) {
            adopt(fd);
            return true;
        }
    }
    *problem = error == ETIMEDOUT
                   ? QStringLiteral("无法连接小票打印机“%1”：%2 秒内没有连上（打印机没有开机，或地址不对）。")
                         .arg(name())
                         .arg(LinkLimits::connectMs / 1000)
                   : QStringLiteral("无法连接小票打印机“%1”：%2。").arg(name(), systemErrorText(error));
    return false;
}

ssize_t TcpLink::put(const char* data, size_t size) {
    // A printer that hangs up must give an error, not end the program with SIGPIPE.
    return ::send(descriptor(), data, size, MSG_NOSIGNAL);
}

int TcpLink::unsent() const {
    int queued = 0;
    // SIOCOUTQ gives the bytes still in the socket's send queue; a failed ioctl counts as nothing
    // pending.
    return ::ioctl(descriptor(), SIOCOUTQ, &queued) == 0 ? queued : 0;
}

void TcpLink::dropPending() {
    // Reset rather than close gracefully: half a receipt must not trickle out minutes later.
    const linger now{1, 0};
    ::setsockopt(descriptor(), SOL_SOCKET, SO_LINGER, &now, sizeof now);
}
