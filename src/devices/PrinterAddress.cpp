/*
 * Turns the printer address from the settings into a PrinterAddress. parse trims the text, picks
 * the kind from a case-insensitive scheme prefix (or a leading slash for a plain device path), and
 * hands the rest to one helper per scheme. Each helper fills only the fields it owns and returns
 * an empty string on success, or a reason that parse wraps into *problem while returning no
 * address. Fields a helper leaves alone keep the struct defaults, so "serial:/dev/ttyS0" keeps
 * defaultBaud.
 */
#include "devices/PrinterAddress.h"

#include <arpa/inet.h>

#include <QRegularExpression>
#include <QStringList>

namespace {

const QString tcpScheme = QStringLiteral("tcp://");
const QString serialScheme = QStringLiteral("serial:");
const QString cupsScheme = QStringLiteral("cups:");

// inet_pton returns 1 only for a complete IPv6 literal, so "fe80::1" passes and "fe80::1%eth0" or
// a host name does not.
bool isIpv6(const QString& host) {
    in6_addr parsed{};
    return ::inet_pton(AF_INET6, host.toLatin1().constData(), &parsed) == 1;
}

// Host names and IPv4 addresses: letters, digits, dots, hyphens (underscores seen on shop networks).
bool isHostName(const QString& host) {
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return allowed.match(host).hasMatch();
}

// Why a tcp:// address is wrong; empty when it is right, then host and port are set.
QString readTcp(const QString& rest, PrinterAddress* address) {
    // Paths, queries, fragments and user names have no meaning for a raw port, so any of these
    // characters rejects the whole address.
    if (rest.contains(QLatin1Char('/')) || rest.contains(QLatin1Char('?')) || rest.contains(QLatin1Char('#')) ||
        rest.contains(QLatin1Char('@')))
        return QStringLiteral("tcp:// 后面只写主机和端口，如 tcp://192.168.1.20:9100");
    QString host = rest;
    QString port;
    // "[fe80::1]:9100" gives close 9, host "fe80::1", after ":9100" and port "9100"; "[fe80::1]"
    // leaves after empty, and the port falls back to the default.
    if (rest.startsWith(QLatin1Char('['))) {
        const qsizetype close = rest.indexOf(QLatin1Char(']'));
        if (close < 0) return QStringLiteral("IPv6 地址缺少右方括号“]”");
        host = rest.mid(1, close - 1);
        const QString after = rest.mid(close + 1);
        if (!after.isEmpty() && !after.startsWith(QLatin1Char(':')))
            return QStringLiteral("方括号后面只能写“:端口”");
        port = after.mid(1);
        if (!isIpv6(host)) return QStringLiteral("“%1”不是 IPv6 地址").arg(host);
        if (after.isEmpty()) port = QString::number(PrinterAddress::defaultPort);
    } else {
        // Two or more colons outside brackets can only be an unbracketed IPv6 address, which would
        // otherwise be misread as host and port.
        const qsizetype colons = rest.count(QLatin1Char(':'));
        if (colons > 1) return QStringLiteral("IPv6 地址要放在方括号里，如 tcp://[fe80::1]:9100");
        if (colons == 1) {
            // "printer:9100" gives host "printer" and port "9100"; ":9100" gives an empty host,
            // which is caught below.
            host = rest.section(QLatin1Char(':'), 0, 0);
            port = rest.section(QLatin1Char(':'), 1);
        } else {
            port = QString::number(PrinterAddress::defaultPort);
        }
        if (host.isEmpty()) return QStringLiteral("没有写打印机的主机名或 IP 地址");
        if (!isHostName(host)) return QStringLiteral("主机名“%1”含有不允许的字符").arg(host);
    }
    bool ok = false;
    const int number = port.toInt(&ok);
    // toInt alone would also accept forms such as "+9100"; the digits pattern allows only plain
    // digits, and an empty port (from "host:" or "[::1]:") fails here too.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(port).hasMatch() || !ok || number < 1 || number > 65535)
        return QStringLiteral("端口“%1”应是 1 到 65535 之间的整数").arg(port);
    // Host and port are written only once every check has passed.
    address->host = host;
    address->port = number;
    return QString();
}

// Lists the allowed speeds for the error message, so the message always matches serialSpeeds.
QString speedList() {
    QStringList speeds;
    for (int speed : PrinterAddress::serialSpeeds()) speeds << QString::number(speed);
    return speeds.join(QStringLiteral("、"));
}

QString readSerial(const QString& rest, PrinterAddress* address) {
    // With no '?', indexOf gives -1 and left(-1) returns the whole text, so the path is everything
    // after "serial:".
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    const QString path = rest.left(question);
    if (!path.startsWith(QLatin1Char('/')))
        return QStringLiteral("串口要写完整的设备路径，如 serial:/dev/ttyUSB0?baud=19200");
    // The path is stored before the option is checked; a bad option still makes parse return no
    // address.
    address->path = path;
    if (question < 0) return QString();
    const QString option = rest.mid(question + 1);
    if (!option.startsWith(QStringLiteral("baud=")))
        return QStringLiteral("串口地址“?”后面只能写波特率，如 ?baud=19200");
    const QString baud = option.mid(5);
    bool ok = false;
    const int speed = baud.toInt(&ok);
    // Comparing with the number's own text rejects forms such as "019200" or "+9600", and a
    // trailing "&x" fails toInt, so only exact listed speeds pass.
    if (!ok || !PrinterAddress::serialSpeeds().contains(speed) || baud != QString::number(speed))
        return QStringLiteral("波特率“%1”不受支持（可用 %2）").arg(baud, speedList());
    address->baud = speed;
    return QString();
}

QString readQueue(const QString& queue, PrinterAddress* address) {
    if (queue.isEmpty()) return QStringLiteral("没有写 CUPS 打印队列的名称，如 cups:小票机");
    // What CUPS refuses in a queue name.
    static const QRegularExpression refused(QStringLiteral("[\\s/#\\\\'\"]"));
    if (refused.match(queue).hasMatch())
        return QStringLiteral("打印队列名“%1”不能含有空格、“/”、“#”、“\\”或引号").arg(queue);
    address->queue = queue;
    return QString();
}

}  // namespace

// The same speeds that DeviceFileLink's table maps to termios codes; a speed added here but not
// there would map to B0.
QList<int> PrinterAddress::serialSpeeds() { return {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200}; }

std::optional<PrinterAddress> PrinterAddress::parse(const QString& text, QString* problem) {
    problem->clear();
    PrinterAddress address;
    // Surrounding whitespace from the settings file is dropped, and this trimmed text becomes the
    // link's name in messages.
    address.text = text.trimmed();
    if (address.text.isEmpty()) {
        *problem = QStringLiteral("还没有设置小票打印机的地址（korvane.ini 中 [receipt-printer] 的 address）。");
        return std::nullopt;
    }
    const QString& written = address.text;
    QString wrong;
    if (written.startsWith(tcpScheme, Qt::CaseInsensitive)) {
        address.kind = Kind::Tcp;
        wrong = readTcp(written.mid(tcpScheme.size()), &address);
    } else if (written.startsWith(serialScheme, Qt::CaseInsensitive)) {
        address.kind = Kind::Serial;
        wrong = readSerial(written.mid(serialScheme.size()), &address);
    } else if (written.startsWith(cupsScheme, Qt::CaseInsensitive)) {
        address.kind = Kind::CupsQueue;
        wrong = readQueue(written.mid(cupsScheme.size()), &address);
    } else if (written.startsWith(QLatin1Char('/'))) {
        address.kind = Kind::Device;
        address.path = written;
    } else {
        static const QRegularExpression hostAndPort(QStringLiteral("^[A-Za-z0-9._-]+:[0-9]+$"));
        wrong = hostAndPort.match(written).hasMatch()
                    ? QStringLiteral("网络打印机的地址要以“tcp://”开头，如 tcp://%1").arg(written)
                    : QStringLiteral("应写作 tcp://主机:端口、设备路径（如 /dev/usb/lp0）、"
                                     "serial:/dev/ttyUSB0?baud=19200 或 cups:队列名");
    }
    if (!wrong.isEmpty()) {
        *problem = QStringLiteral("小票打印机地址“%1”无效：%2。").arg(written, wrong);
        return std::nullopt;
    }
    return address;
}
