/*
 * Plays a receipt printer for tests, either as a loopback TCP server or as the far end of a
 * pseudo-terminal, using a background thread that polls a stop pipe, the listener and the open
 * connections. Bytes read are kept per connection, scanned for three-byte status requests
 * beginning 0x10 0x04 and answered from Answers, then appended to one shared buffer that received
 * waits on under a mutex. With Reading::NeverReads the connections are not polled, so their data
 * stays unread. The destructor wakes the thread through the pipe, joins it and closes the
 * descriptors.
 */
#include "FakePrinter.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

FakePrinter::FakePrinter(Answers answers, Reading reading) : answers_(answers), reading_(reading) {}

std::unique_ptr<FakePrinter> FakePrinter::onTcp(Answers answers, Reading reading, int port) {
    std::unique_ptr<FakePrinter> printer(new FakePrinter(answers, reading));
    // With port 0 the system picks a free port; getsockname reads back whichever port was bound
    // into port_.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (reading == Reading::NeverReads) {
        // A small window, so the writer's side fills up soon; accepted sockets inherit it.
        const int small = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    socklen_t length = sizeof address;
    // On any failure the printer comes back without a listener and without a thread.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return printer;
    }
    printer->listener_ = fd;
    printer->port_ = ntohs(address.sin_port);
    printer->start();
    return printer;
}

std::unique_ptr<FakePrinter> FakePrinter::onSerialLine(Answers answers, Reading reading) {
    std::unique_ptr<FakePrinter> printer(new FakePrinter(answers, reading));
    char name[256] = {};
    // The master end is read here; slavePath_ names the device the code under test opens.
    if (::openpty(&printer->master_, &printer->slave_, name, nullptr, nullptr) != 0) return printer;
    ::fcntl(printer->master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(printer->slave_, F_SETFD, FD_CLOEXEC);
    printer->slavePath_ = QString::fromLocal8Bit(name);
    printer->start();
    return printer;
}

void FakePrinter::start() {
    if (::pipe2(stop_, O_CLOEXEC) != 0) return;
    // The pty master is a permanent peer; TCP peers are added as they are accepted.
    if (master_ >= 0) peers_.push_back(Peer{master_, {}, 0});
    thread_ = std::thread([this] { run(); });
}

FakePrinter::~FakePrinter() {
    if (thread_.joinable()) {
        // One byte on the pipe wakes poll in run, which then returns.
        const char stop = 's';
        (void)!::write(stop_[1], &stop, 1);
        thread_.join();
    }
    // The master is skipped here and closed in the list below, so it is not closed twice.
    for (const Peer& peer : peers_)
        if (peer.fd != master_) ::close(peer.fd);
    for (int fd : {listener_, master_, slave_, stop_[0], stop_[1]})
        if (fd >= 0) ::close(fd);
}

QString FakePrinter::address() const {
    return listener_ >= 0 ? QStringLiteral("tcp://127.0.0.1:%1").arg(port_) : slavePath_;
}

QByteArray FakePrinter::received(qsizetype size) {
    std::unique_lock<std::mutex> hold(mutex_);
    // Waits up to 15 s for at least size bytes in total; on timeout it returns whatever has
    // arrived.
    grew_.wait_for(hold, std::chrono::seconds(15), [this, size] { return received_.size() >= size; });
    return received_;
}

void FakePrinter::run() {
    for (;;) {
        // Slot 0 is the stop pipe, then the listener if there is one, then the peers in order,
        // which is how peers_[i - next] finds each one below.
        std::vector<pollfd> watched{{stop_[0], POLLIN, 0}};
        if (listener_ >= 0) watched.push_back({listener_, POLLIN, 0});
        if (reading_ == Reading::Reads)
            for (const Peer& peer : peers_) watched.push_back({peer.fd, POLLIN, 0});
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (watched[0].revents) return;
        size_t next = 1;
        // After an accept the loop polls again; peers that were readable are reported again on the
        // next round.
        if (listener_ >= 0 && (watched[next++].revents & POLLIN)) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                peers_.push_back(Peer{fd, {}, 0});
                ++connections_;
            }
            continue;
        }
        for (size_t i = next; i < watched.size(); ++i) {
            if (!watched[i].revents) continue;
            Peer& peer = peers_[i - next];
            // A TCP peer at end of stream or error is closed and marked; the master is kept.
            // Removal waits until after the loop so the indices stay aligned.
            if (!take(peer) && peer.fd != master_) {
                ::close(peer.fd);
                peer.fd = -1;
            }
        }
        peers_.erase(std::remove_if(peers_.begin(), peers_.end(), [](const Peer& p) { return p.fd < 0; }),
                     peers_.end());
    }
}

bool FakePrinter::take(Peer& peer) {
    char buffer[65536];
    const ssize_t got = ::read(peer.fd, buffer, sizeof buffer);
    // An interrupted read keeps the peer for the next poll.
    if (got < 0 && errno == EINTR) return true;
    if (got <= 0) return false;
    peer.stream.append(buffer, got);
    // The reply is written before the bytes reach received_, so once a test sees the request
    // there, the answer has already been sent.
    answer(peer);
    const std::lock_guard<std::mutex> hold(mutex_);
    received_.append(buffer, got);
    grew_.notify_all();
    return true;
}

void FakePrinter::answer(Peer& peer) {
    // scanned keeps its place across reads, so a request split between two reads is answered once
    // its third byte arrives. Example: the stream 'x', 0x10, 0x04, 4 moves scanned from 0 to 1,
    // then sends the paper answer and ends at 4.
    while (peer.scanned + 2 < peer.stream.size()) {
        const char* at = peer.stream.constData() + peer.scanned;
        if (at[0] != 0x10 || at[1] != 0x04) {
            ++peer.scanned;
            continue;
        }
        const std::optional<quint8> reply =
            at[2] == 1 ? answers_.printer : at[2] == 2 ? answers_.offlineCause : at[2] == 4 ? answers_.paper : std::nullopt;
        if (reply) (void)!::write(peer.fd, &*reply, 1);
        peer.scanned += 3;
    }
}
