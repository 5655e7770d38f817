#include "devices/DeviceFileLink.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <utility>

#include "devices/SystemErrorText.h"

namespace {

const std::pair<int, speed_t> speeds[] = {{1200, B1200},   {2400, B2400},   {4800, B4800},
                                          {9600, B9600},   {19200, B19200}, {38400, B38400},
                                          {57600, B57600}, {115200, B115200}};

speed_t speedCode(int baud) {
    for (const auto& [number, code] : speeds)
        if (number == baud) return code;
    return B0;
}

int speedNumber(speed_t code) {
    for (const auto& [number, each] : speeds)
        if (each == code) return number;
    return 0;
}

}  // namespace

DeviceFileLink::DeviceFileLink(QString path, int baud, QString name)
    : DescriptorLink(std::move(name)), path_(std::move(path)), baud_(baud) {}

bool DeviceFileLink::open(QDeadlineTimer, QString* problem) {
    problem->clear();
    const QByteArray path = QFile::encodeName(path_);
    const auto cannot = [&](int error) {
        *problem = QStringLiteral("无法打开小票打印机“%1”：%2。").arg(name(), systemErrorText(error));
        return false;
    };
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) return cannot(errno);
    if (S_ISDIR(info.st_mode)) return cannot(EISDIR);
    if (baud_ > 0 && !S_ISCHR(info.st_mode)) return cannot(ENOTTY);
    // Opening never waits (no carrier needed on a serial line), and nothing here may become this
    // program's controlling terminal.
    const int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = -1;
    if (S_ISREG(info.st_mode)) {
        // A file stands in for a printer: each print adds to it; the file must exist already,
        // as a device would.
        fd = ::open(path.constData(), O_WRONLY | O_APPEND | flags);
    } else if (S_ISCHR(info.st_mode)) {
        fd = ::open(path.constData(), O_RDWR | flags);
        answers_ = fd >= 0;
        if (fd < 0 && (errno == EACCES || errno == EPERM)) fd = ::open(path.constData(), O_WRONLY | flags);
    } else {
        fd = ::open(path.constData(), O_WRONLY | flags);
    }
    if (fd < 0) return cannot(errno);
    adopt(fd);
    terminal_ = ::isatty(fd) == 1;
    if (baud_ > 0 && !terminal_) return cannot(ENOTTY);
    return !terminal_ || setUpLine(problem);
}

// Raw bytes both ways: no newline translation, no flow-control or signal characters, status
// answers handed over at once rather than held for a line end.
bool DeviceFileLink::setUpLine(QString* problem) {
    const int fd = descriptor();
    termios line{};
    if (::tcgetattr(fd, &line) != 0) {
        *problem = QStringLiteral("无法设置串口“%1”：%2。").arg(name(), systemErrorText(errno));
        return false;
    }
    ::cfmakeraw(&line);
    line.c_cflag |= CLOCAL | CREAD;
    line.c_iflag &= ~tcflag_t(IXOFF | IXANY);
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    if (baud_ > 0) {
        line.c_cflag &= ~tcflag_t(CSTOPB | PARENB | CRTSCTS);
        ::cfsetispeed(&line, speedCode(baud_));
        ::cfsetospeed(&line, speedCode(baud_));
    }
    if (::tcsetattr(fd, TCSANOW, &line) != 0) {
        *problem = QStringLiteral("无法设置串口“%1”：%2。").arg(name(), systemErrorText(errno));
        return false;
    }
    ::tcflush(fd, TCIFLUSH);
    lineSpeed_ = speedNumber(::cfgetospeed(&line));
    return true;
}

bool DeviceFileLink::writeAll(const QByteArray& bytes, QDeadlineTimer deadline, QString* problem) {
    // A slow line needs its time for a receipt with a logo (10 bits a byte); it must keep moving.
    if (terminal_ && lineSpeed_ > 0) deadline += qint64(bytes.size()) * 10 * 1000 / lineSpeed_;
    return DescriptorLink::writeAll(bytes, deadline, problem);
}

int DeviceFileLink::unsent() const {
    int queued = 0;
    return terminal_ && ::ioctl(descriptor(), TIOCOUTQ, &queued) == 0 ? queued : 0;
}

void DeviceFileLink::dropPending() {
    // Closing a serial port waits until its output has gone: a stuck line would hold the close.
    if (terminal_) ::tcflush(descriptor(), TCOFLUSH);
}
