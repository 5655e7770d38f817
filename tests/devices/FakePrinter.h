#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// A receipt printer stand-in on a thread of its own, so the synchronous calls under test can
// block honestly: a TCP listener on 127.0.0.1 or the far end of a pseudo-terminal. It records
// every byte it reads and answers DLE EOT 1, 2 and 4 as told.
class FakePrinter {
public:
    // The byte each status request gets; none: silence.
    struct Answers {
        std::optional<quint8> printer;
        std::optional<quint8> offlineCause;
        std::optional<quint8> paper;
    };
    enum class Reading { Reads, NeverReads };

    // Listens on 127.0.0.1 at port (0: one the system picks).
    static std::unique_ptr<FakePrinter> onTcp(Answers answers, Reading reading = Reading::Reads, int port = 0);
    // Sits at the master side of a new pseudo-terminal.
    static std::unique_ptr<FakePrinter> onSerialLine(Answers answers, Reading reading = Reading::Reads);
    ~FakePrinter();
    FakePrinter(const FakePrinter&) = delete;
    FakePrinter& operator=(const FakePrinter&) = delete;

    bool isValid() const { return listener_ >= 0 || master_ >= 0; }
    // tcp://127.0.0.1:PORT, or the terminal's device path.
    QString address() const;
    // What came in so far, once at least `size` bytes have (or 15 s have passed).
    QByteArray received(qsizetype size = 0);
    int connections() const { return connections_; }

private:
    struct Peer {
        int fd;
        QByteArray stream;
        qsizetype scanned = 0;
    };

    FakePrinter(Answers answers, Reading reading);
    void start();
    void run();
    // Reads what a peer sent; false when it has gone.
    bool take(Peer& peer);
    void answer(Peer& peer);

    Answers answers_;
    Reading reading_;
    int listener_ = -1;
    int port_ = 0;
    int master_ = -1;
    // Kept open so the master never sees the line hang up between the links under test.
    int slave_ = -1;
    QString slavePath_;
    int stop_[2] = {-1, -1};
    std::vector<Peer> peers_;
    std::atomic<int> connections_{0};
    std::mutex mutex_;
    std::condition_variable grew_;
    QByteArray received_;
    std::thread thread_;
};
