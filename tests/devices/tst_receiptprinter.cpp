// The receipt printer's transport against local stand-ins: a printer on 127.0.0.1, a pseudo-terminal
// as its serial line, a plain file as its device, the test scheduler's raw queue; and the till's
// [receipt-printer] settings in korvane.ini.
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <thread>
#include <vector>

#include "FakePrinter.h"
#include "FileBytes.h"
#include "TestDataDir.h"
#include "devices/CashDrawer.h"
#include "devices/PrinterAddress.h"
#include "devices/ReceiptPrinter.h"
#include "platform/TillSettings.h"

// Registers the enums, the printer's answers and the settings struct with Qt's meta-type system,
// so QTest::addColumn and QFETCH can carry them through a data table; each type used as a column
// has to appear here.
Q_DECLARE_METATYPE(PrinterAddress::Kind)
Q_DECLARE_METATYPE(PrinterStatus::State)
Q_DECLARE_METATYPE(FakePrinter::Answers)
Q_DECLARE_METATYPE(ReceiptPrinterSettings)
Q_DECLARE_METATYPE(ReceiptPrinterSettings::Drawer)

namespace {

using Kind = PrinterAddress::Kind;
using State = PrinterStatus::State;
using Drawer = ReceiptPrinterSettings::Drawer;

// Status bytes as printers send them: bits 1 and 4 always set.
constexpr quint8 online = 0x12;
// Stands in for online in the printer answer when a row needs the printer to report itself
// offline; the cause byte that goes with it decides which offline state follows.
constexpr quint8 offline = 0x1A;
// The offline-cause answer when nothing is wrong; it has the same value as online and
// paperPresent, so ready answers 0x12 to all three requests.
constexpr quint8 noCause = 0x12;
constexpr quint8 coverOpen = 0x16;
// An offline-cause answer; the row "cover open, no paper seen" ORs it with coverOpen to give 0x36,
// where the cover must still decide the state.
constexpr quint8 paperEndStop = 0x32;
constexpr quint8 otherError = 0x52;
constexpr quint8 paperPresent = 0x12;
// A paper-sensor answer; paired with online and noCause it alone makes the state PaperOut.
constexpr quint8 rollEmpty = 0x72;
// Three answers that together make State::Ready. Every test that is not about status uses them.
const FakePrinter::Answers ready{online, noCause, paperPresent};

// DLE EOT 1, 2 and 4, in the order they are asked.
const QByteArray statusRequests("\x10\x04\x01\x10\x04\x02\x10\x04\x04", 9);

// Every byte value, line ends and the characters a terminal would act on among them.
QByteArray everyByte() {
    // Four passes over 0..255 give 1024 bytes, each value four times; char(value) stores values
    // above 127 as negative chars, but the bits are the same byte.
    QByteArray bytes;
    for (int round = 0; round < 4; ++round)
        for (int value = 0; value < 256; ++value) bytes.append(char(value));
    return bytes;
}

// Default-constructed settings with kind, address and drawer set, so every other field keeps its
// default; settingsFromFile relies on that to match the documented example.
ReceiptPrinterSettings escpos(const QString& address, Drawer drawer = Drawer::Pin2) {
    ReceiptPrinterSettings settings;
    settings.kind = ReceiptPrinterSettings::Kind::EscPos;
    settings.address = address;
    settings.drawer = drawer;
    return settings;
}

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    return address;
}

// A listener whose queue of connections is full and never accepted from: the system drops new
// connection requests, so a connect to it never completes.
class FullListener {
public:
    // Binds to a port the system picks, listens with a backlog of 0, and reads the real port back;
    // the three connects that follow take up the queue, which the listener never drains by
    // accepting.
    FullListener() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopback(0);
        // getsockname needs length set to the buffer's size first, and then overwrites address
        // with the bound one, port included, which the connects below reuse.
        socklen_t length = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 0);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        // Read after getsockname, so port() gives the port actually bound and not the 0 that was
        // asked for.
        port_ = ntohs(address.sin_port);
        for (int i = 0; i < 3; ++i) {
            // Non-blocking, so connect returns at once instead of holding up the constructor on a
            // request the system may never complete.
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
            // Kept open for the listener's whole life: closing one would free a place in the
            // queue, and the code under test could then connect.
            fillers_.push_back(filler);
        }
    }
    // Closes the fillers first, then the listener.
    ~FullListener() {
        for (int fd : fillers_) ::close(fd);
        ::close(listener_);
    }
    // Not copyable, because the object owns its descriptors and a copy would close them a second
    // time.
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;

    int port() const { return port_; }

private:
    int listener_ = -1;
    int port_ = 0;
    // Descriptors of the connections that fill the listener's queue.
    std::vector<int> fillers_;
};

// A port nothing listens on.
int closedPort() {
    // Binds to a free port only to learn its number, then closes it at once, so a connect to that
    // port should be refused rather than left waiting.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The port comes from address, which getsockname filled before the close.
    return ntohs(address.sin_port);
}

// The settings file inside a test directory; TillSettings built on dir.path() reads and writes
// this file, as settingsRoundTrip checks with stat.
QString iniPath(const TestDataDir& dir) { return dir.file(QStringLiteral("korvane.ini")); }

}  // namespace

// A data-driven QTest suite: for every slot X with an X_data, QTest first fills a table and then
// runs X once per row, and QFETCH/QTEST read that row's columns.
class ReceiptPrinterTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any data function or test, so the shared directory and the full listener
    // are ready for the tables built from them.
    void initTestCase();

    void addresses_data();
    void addresses();
    void refusedAddresses_data();
    void refusedAddresses();

    void settingsRoundTrip_data();
    void settingsRoundTrip();
    void settingsFromFile_data();
    void settingsFromFile();
    void refusedSettingLines_data();
    void refusedSettingLines();

    void bytesArriveUnchanged_data();
    void bytesArriveUnchanged();
    void statusDecidesThePrint_data();
    void statusDecidesThePrint();
    void unreachablePrinterFails_data();
    void unreachablePrinterFails();
    void printerThatNeverReadsGivesUp_data();
    void printerThatNeverReadsGivesUp();
    void drawerPulse_data();
    void drawerPulse();
    void rawCupsQueue();

private:
    // One directory for the whole run; it holds the file-device target and the paths that
    // unreachablePrinterFails_data refers to.
    TestDataDir dir_{false};
    // Must be created in initTestCase, because unreachablePrinterFails_data reads its port while
    // building rows, and it has to stay alive until those rows have run.
    std::unique_ptr<FullListener> full_;
};

void ReceiptPrinterTest::initTestCase() {
    QVERIFY(dir_.isValid());
    full_ = std::make_unique<FullListener>();
}

// Columns are the fields parse must return; a field that does not apply to a kind is expected to
// keep its default: port 9100, baud 19200, empty strings.
void ReceiptPrinterTest::addresses_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("baud");
    QTest::addColumn<QString>("queue");
    QTest::newRow("tcp with port") << "tcp://192.168.1.20:9101" << Kind::Tcp << "192.168.1.20" << 9101 << "" << 19200
                                   << "";
    // With no port written, the port falls back to 9100.
    QTest::newRow("tcp, port left out") << "tcp://printer.local" << Kind::Tcp << "printer.local" << 9100 << ""
                                        << 19200 << "";
    // The outer spaces are trimmed and the scheme matches without regard to case, while the host
    // keeps its capitals exactly as written.
    QTest::newRow("tcp, capitals and spaces") << "  TCP://Kasse-1:9100 " << Kind::Tcp << "Kasse-1" << 9100 << ""
                                              << 19200 << "";
    // The brackets are removed from the host, and the port after them still counts.
    QTest::newRow("tcp, IPv6") << "tcp://[fe80::1]:9102" << Kind::Tcp << "fe80::1" << 9102 << "" << 19200 << "";
    QTest::newRow("tcp, IPv6, port left out") << "tcp://[::1]" << Kind::Tcp << "::1" << 9100 << "" << 19200 << "";
    // An absolute path with no scheme is a Device address, and the path is taken as written.
    QTest::newRow("USB printer") << "/dev/usb/lp0" << Kind::Device << "" << 9100 << "/dev/usb/lp0" << 19200 << "";
    // A device path may contain non-ASCII characters and a space, which a tcp host and a CUPS
    // queue may not.
    QTest::newRow("a file") << "/tmp/小票 输出.bin" << Kind::Device << "" << 9100 << "/tmp/小票 输出.bin" << 19200
                            << "";
    // With no "?baud=", the serial speed falls back to 19200.
    QTest::newRow("serial, speed left out") << "serial:/dev/ttyUSB0" << Kind::Serial << "" << 9100
                                            << "/dev/ttyUSB0" << 19200 << "";
    QTest::newRow("serial at 9600") << "serial:/dev/ttyS0?baud=9600" << Kind::Serial << "" << 9100 << "/dev/ttyS0"
                                    << 9600 << "";
    QTest::newRow("serial at 115200") << "serial:/dev/ttyACM0?baud=115200" << Kind::Serial << "" << 9100
                                      << "/dev/ttyACM0" << 115200 << "";
    // A CUPS queue name may be non-ASCII.
    QTest::newRow("Chinese CUPS queue") << "cups:小票机" << Kind::CupsQueue << "" << 9100 << "" << 19200 << "小票机";
    QTest::newRow("CUPS queue") << "cups:Receipt_80" << Kind::CupsQueue << "" << 9100 << "" << 19200
                                << "Receipt_80";
}

// problem starts out non-empty, so the test proves that a successful parse clears it and does not
// merely leave it alone.
void ReceiptPrinterTest::addresses() {
    QFETCH(QString, text);
    QString problem = QStringLiteral("not cleared");
    const std::optional<PrinterAddress> address = PrinterAddress::parse(text, &problem);
    QVERIFY2(address, qPrintable(problem));
    QVERIFY(problem.isEmpty());
    QTEST(address->kind, "kind");
    QTEST(address->host, "host");
    QTEST(address->port, "port");
    QTEST(address->path, "path");
    QTEST(address->baud, "baud");
    QTEST(address->queue, "queue");
    QCOMPARE(address->text, text.trimmed());
}

// why is only a piece of the message that must appear in it, not the whole message.
void ReceiptPrinterTest::refusedAddresses_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("why");
    const QString notSet = QStringLiteral("还没有设置小票打印机的地址");
    // Empty and blank input both get the same not-set message, and that message has no address
    // prefix.
    QTest::newRow("empty") << "" << notSet;
    QTest::newRow("blank") << "   " << notSet;
    QTest::newRow("host and port without tcp://") << "192.168.1.20:9100" << "要以“tcp://”开头";
    QTest::newRow("a word") << "printer" << "应写作 tcp://主机:端口";
    QTest::newRow("relative device path") << "dev/usb/lp0" << "应写作 tcp://主机:端口";
    QTest::newRow("tcp without host") << "tcp://:9100" << "没有写打印机的主机名";
    // Port 0, 65536, letters and a leading "+" are all refused, and the message quotes the port
    // text as written.
    QTest::newRow("tcp port 0") << "tcp://kasse:0" << "端口“0”应是 1 到 65535 之间的整数";
    QTest::newRow("tcp port too large") << "tcp://kasse:65536" << "端口“65536”";
    QTest::newRow("tcp port in letters") << "tcp://kasse:raw" << "端口“raw”";
    QTest::newRow("tcp port signed") << "tcp://kasse:+9100" << "端口“+9100”";
    QTest::newRow("tcp with a path") << "tcp://kasse:9100/print" << "只写主机和端口";
    QTest::newRow("tcp with a user") << "tcp://till@kasse:9100" << "只写主机和端口";
    QTest::newRow("IPv6 without brackets") << "tcp://fe80::1:9100" << "方括号";
    QTest::newRow("IPv6 not closed") << "tcp://[fe80::1:9100" << "右方括号";
    QTest::newRow("not IPv6 in brackets") << "tcp://[fe80::zz]:9100" << "“fe80::zz”不是 IPv6 地址";
    QTest::newRow("host with a space") << "tcp://my printer" << "主机名“my printer”含有不允许的字符";
    QTest::newRow("serial, relative path") << "serial:ttyUSB0" << "完整的设备路径";
    QTest::newRow("serial, odd speed") << "serial:/dev/ttyUSB0?baud=12345" << "波特率“12345”不受支持";
    QTest::newRow("serial, speed in words") << "serial:/dev/ttyUSB0?baud=fast" << "波特率“fast”";
    QTest::newRow("serial, other option") << "serial:/dev/ttyUSB0?parity=even" << "只能写波特率";
    QTest::newRow("CUPS without queue") << "cups:" << "没有写 CUPS 打印队列的名称";
    // Refused as a CUPS queue because the text after "cups:" contains "/".
    QTest::newRow("CUPS as a URL") << "cups://server/queue" << "不能含有空格、“/”";
    QTest::newRow("CUPS queue with a space") << "cups:my queue" << "不能含有空格";
}

void ReceiptPrinterTest::refusedAddresses() {
    QFETCH(QString, text);
    QFETCH(QString, why);
    QString problem;
    QVERIFY(!PrinterAddress::parse(text, &problem));
    QVERIFY2(problem.contains(why), qPrintable(problem));
    // Blank input has no address to quote, so only a non-blank address is checked for the prefix,
    // which quotes the trimmed text.
    if (!text.trimmed().isEmpty())
        QVERIFY2(problem.startsWith(QStringLiteral("小票打印机地址“%1”无效：").arg(text.trimmed())), qPrintable(problem));
}

// A default-constructed ReceiptPrinterSettings is the system-printer row, which has to survive a
// write as well.
void ReceiptPrinterTest::settingsRoundTrip_data() {
    QTest::addColumn<ReceiptPrinterSettings>("printer");
    QTest::newRow("as before: the system printer") << ReceiptPrinterSettings();
    // Sets every field away from its default, so any field lost on writing or reading shows up as
    // a mismatch.
    ReceiptPrinterSettings network = escpos(QStringLiteral("tcp://192.168.1.20:9100"), Drawer::Pin5);
    network.paperWidth = 80;
    network.cut = false;
    network.openDrawerOnCash = false;
    QTest::newRow("network, 80 mm, pin 5") << network;
    QTest::newRow("serial, no drawer") << escpos(QStringLiteral("serial:/dev/ttyUSB0?baud=9600"), Drawer::Off);
    QTest::newRow("Chinese CUPS queue") << escpos(QStringLiteral("cups:小票机"));
}

void ReceiptPrinterTest::settingsRoundTrip() {
    QFETCH(ReceiptPrinterSettings, printer);
    // Each row gets a fresh directory, so no row reads a file written by another.
    TestDataDir dir(false);
    TillSettings till(dir.path());
    QString problem;
    QVERIFY2(till.setReceiptPrinter(printer, &problem), qPrintable(problem));
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(iniPath(dir)).constData(), &info), 0);
    // After writing, the file must have mode 0600, readable and writable by its owner only.
    QCOMPARE(info.st_mode & 0777, 0600u);
    // Each group's writer keeps the other's.
    const QString url = QStringLiteral("postgresql://till@192.168.1.5/shop");
    // Writes the database group after the printer group; the printer settings read back afterwards
    // must be unchanged.
    QVERIFY2(till.setDatabaseUrl(url, &problem), qPrintable(problem));
    // A fresh TillSettings reads the file again from disk; an empty problem means the file written
    // above parses cleanly.
    QCOMPARE(TillSettings(dir.path()).problem(), QString());
    QVERIFY(TillSettings(dir.path()).receiptPrinter() == printer);
    // Writing the printer again must keep the URL from the database write, and the mode must still
    // be 0600.
    QVERIFY2(till.setReceiptPrinter(printer, &problem), qPrintable(problem));
    QCOMPARE(TillSettings(dir.path()).storedDatabaseUrl(), url);
    QCOMPARE(::stat(QFile::encodeName(iniPath(dir)).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0600u);
}

void ReceiptPrinterTest::settingsFromFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<ReceiptPrinterSettings>("printer");
    ReceiptPrinterSettings example = escpos(QStringLiteral("tcp://192.168.1.20:9100"));
    // The expected value is escpos(address) alone, so the example's other values, 58 mm paper,
    // cut, pin 2 and opening on cash, must equal the defaults; the text after ";" on each line
    // must be dropped.
    QTest::newRow("the documented example, comments behind the values")
        << QByteArray("[receipt-printer]\n"
                      "kind=escpos                 ; system (CUPS, today's path and the default) or escpos\n"
                      "address=tcp://192.168.1.20:9100     ; or /dev/usb/lp0, serial:/dev/ttyUSB0?baud=19200, "
                      "cups:QUEUE (a raw queue)\n"
                      "paper-width=58              ; 58 or 80 (mm)\n"
                      "cut=true\n"
                      "drawer=pin2                 ; pin2, pin5 or off\n"
                      "open-drawer-on-cash=true\n")
        << example;
    // A file with only the database group gives default settings, the system printer.
    QTest::newRow("no printer group") << QByteArray("[database]\nurl=postgresql://till@server/shop\n")
                                      << ReceiptPrinterSettings();
    // Shows at once that comment lines starting with ";" or "#" are skipped, that quotes around a
    // value are removed, that spaces around "=" are allowed, and that keys left out keep their
    // defaults.
    ReceiptPrinterSettings usb = escpos(QStringLiteral("/dev/usb/lp0"), Drawer::Off);
    usb.paperWidth = 80;
    QTest::newRow("comments on lines of their own, a quoted value, the rest left out")
        << QByteArray("; this till's printer\n[receipt-printer]\n# on the USB port\nkind=escpos\n"
                      "address=\"/dev/usb/lp0\"\npaper-width = 80\ndrawer=off ; no drawer\n")
        << usb;
}

// Compares key by key through text(key), so a failure shows the text of the one key that differs.
void ReceiptPrinterTest::settingsFromFile() {
    QFETCH(QByteArray, content);
    QFETCH(ReceiptPrinterSettings, printer);
    TestDataDir dir(false);
    QVERIFY(writeAll(iniPath(dir), content));
    const TillSettings till(dir.path());
    QCOMPARE(till.problem(), QString());
    const ReceiptPrinterSettings read = till.receiptPrinter();
    for (const QString& key : ReceiptPrinterSettings::keys()) QCOMPARE(read.text(key), printer.text(key));
}

void ReceiptPrinterTest::refusedSettingLines_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("why");
    QTest::newRow("unknown key") << QByteArray("[receipt-printer]\nkind=escpos\nspeed=fast\n")
                                 << "第 3 行的“speed”不是本程序认识的设置（[receipt-printer] 下只有 kind、address、"
                                    "paper-width、cut、drawer、open-drawer-on-cash）";
    // Keys are case-sensitive: "Kind" is an unknown key and not the kind setting.
    QTest::newRow("key in capitals") << QByteArray("[receipt-printer]\nKind=escpos\n") << "第 2 行的“Kind”不是";
    QTest::newRow("kind") << QByteArray("[receipt-printer]\nkind=cups\n")
                          << "第 2 行的“kind=cups”无效：kind 只能是 system 或 escpos";
    QTest::newRow("paper width") << QByteArray("[database]\n\n[receipt-printer]\npaper-width=76\n")
                                 << "第 4 行的“paper-width=76”无效：paper-width 只能是 58 或 80";
    // The quoted line in the message stops at the value, with the trailing comment left out.
    QTest::newRow("paper width before a comment") << QByteArray("[receipt-printer]\npaper-width=76 ; 58 or 80\n")
                                                  << "第 2 行的“paper-width=76”无效";
    QTest::newRow("drawer") << QByteArray("[receipt-printer]\ndrawer=pin3\n")
                            << "“drawer=pin3”无效：drawer 只能是 pin2、pin5 或 off";
    QTest::newRow("cut") << QByteArray("[receipt-printer]\ncut=yes\n") << "“cut=yes”无效：cut 只能是 true 或 false";
    QTest::newRow("open drawer on cash") << QByteArray("[receipt-printer]\nopen-drawer-on-cash=1\n")
                                         << "“open-drawer-on-cash=1”无效：open-drawer-on-cash 只能是 true 或 false";
    // Group names are case-sensitive too.
    QTest::newRow("group in capitals") << QByteArray("[Receipt-Printer]\nkind=escpos\n")
                                       << "第 1 行的节名应写作“[receipt-printer]”";
    // Unknown keys are refused in the database group as well, and its message lists that group's
    // one key.
    QTest::newRow("database group as before") << QByteArray("[database]\nhost=server\n")
                                              << "第 2 行的“host”不是本程序认识的设置（[database] 下只有 url）";
}

void ReceiptPrinterTest::refusedSettingLines() {
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    TestDataDir dir(false);
    QVERIFY(writeAll(iniPath(dir), content));
    TillSettings till(dir.path());
    // The problem names the file as well as the line.
    QVERIFY2(till.problem().contains(why), qPrintable(till.problem()));
    QVERIFY(till.problem().contains(iniPath(dir)));
    // Writing would lose what could not be read.
    QString problem;
    // While the file holds something that could not be read, writing is refused with the same
    // message, and the file stays byte for byte as it was.
    QVERIFY(!till.setReceiptPrinter(escpos(QStringLiteral("/dev/usb/lp0")), &problem));
    QCOMPARE(problem, till.problem());
    QCOMPARE(readAll(iniPath(dir)), content);
}

// "serial" hands over the pseudo-terminal with a "serial:" prefix, while "terminal" gives the same
// kind of path as a plain device address.
void ReceiptPrinterTest::bytesArriveUnchanged_data() {
    QTest::addColumn<QString>("link");
    QTest::newRow("network printer") << "tcp";
    QTest::newRow("serial line") << "serial";
    QTest::newRow("terminal given as a device path") << "terminal";
    QTest::newRow("a file as the device") << "file";
}

void ReceiptPrinterTest::bytesArriveUnchanged() {
    QFETCH(QString, link);
    // All 1024 byte values, so any line-end or control-character handling by a terminal would
    // change what arrives.
    const QByteArray receipt = everyByte();
    if (link == QLatin1String("file")) {
        // No status request goes into a file, and each print adds to it.
        const QString path = dir_.file(QStringLiteral("printer.bin"));
        // Earlier content is written first to show that sending appends to the file instead of
        // truncating it.
        QVERIFY(writeAll(path, "earlier receipt\n"));
        const SendResult result = ReceiptPrinter(escpos(path)).send(receipt);
        QVERIFY2(result.ok, qPrintable(result.problem));
        QCOMPARE(readAll(path), QByteArray("earlier receipt\n" + receipt));
        return;
    }
    // Only tcp uses a network listener; both the serial and terminal rows sit on a
    // pseudo-terminal.
    const std::unique_ptr<FakePrinter> printer =
        link == QLatin1String("tcp") ? FakePrinter::onTcp(ready) : FakePrinter::onSerialLine(ready);
    QVERIFY(printer->isValid());
    // The serial row adds a baud rate, while the terminal row passes the path as it is and still
    // expects the status requests, so a device path that is a terminal is asked for status too.
    const QString address = link == QLatin1String("serial")
                                ? QStringLiteral("serial:%1?baud=9600").arg(printer->address())
                                : printer->address();
    const SendResult result = ReceiptPrinter(escpos(address)).send(receipt);
    QVERIFY2(result.ok, qPrintable(result.problem));
    // Waits for 9 + 1024 = 1033 bytes: the nine request bytes must come before the receipt, with
    // nothing between them.
    QCOMPARE(printer->received(statusRequests.size() + receipt.size()), QByteArray(statusRequests + receipt));
}

// Silence and answers that are not status bytes both end the questioning after the first request,
// and an Offline state with no problem still allows printing.
void ReceiptPrinterTest::statusDecidesThePrint_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<FakePrinter::Answers>("answers");
    QTest::addColumn<State>("state");
    // How many of the three requests go out before the printer is judged.
    QTest::addColumn<int>("asked");
    // Empty: the receipt is printed.
    QTest::addColumn<QString>("problem");
    const QString noPaper = QStringLiteral("小票打印机缺纸，请装纸后重试。");
    const QString cover = QStringLiteral("小票打印机盖未合上。");
    using A = FakePrinter::Answers;
    QTest::newRow("ready") << "tcp" << ready << State::Ready << 3 << "";
    QTest::newRow("offline for another reason") << "tcp" << A{offline, otherError, paperPresent} << State::Offline
                                                << 3 << "";
    QTest::newRow("silent") << "tcp" << A{} << State::Silent << 1 << "";
    QTest::newRow("answers what is not a status") << "tcp" << A{0x41, 0x41, 0x41} << State::Silent << 1 << "";
    // Online on the first request and then silence on the second: two requests are sent and the
    // printer still counts as Ready.
    QTest::newRow("answers the first request only") << "tcp" << A{online, {}, {}} << State::Ready << 2 << "";
    QTest::newRow("stopped at paper end") << "tcp" << A{offline, paperEndStop, rollEmpty} << State::PaperOut << 3
                                          << noPaper;
    QTest::newRow("roll sensor sees no paper") << "tcp" << A{online, noCause, rollEmpty} << State::PaperOut << 3
                                               << noPaper;
    QTest::newRow("cover open") << "tcp" << A{offline, coverOpen, paperPresent} << State::CoverOpen << 3 << cover;
    // coverOpen | paperEndStop is 0x36; the state is still CoverOpen, so the cover outranks the
    // paper.
    QTest::newRow("cover open, no paper seen") << "tcp" << A{offline, quint8(coverOpen | paperEndStop), rollEmpty}
                                               << State::CoverOpen << 3 << cover;
    QTest::newRow("serial: ready") << "serial" << ready << State::Ready << 3 << "";
    QTest::newRow("serial: no paper") << "serial" << A{offline, paperEndStop, rollEmpty} << State::PaperOut << 3
                                      << noPaper;
    QTest::newRow("serial: cover open") << "serial" << A{offline, coverOpen, paperPresent} << State::CoverOpen << 3
                                        << cover;
    QTest::newRow("serial: silent") << "serial" << A{} << State::Silent << 1 << "";
}

void ReceiptPrinterTest::statusDecidesThePrint() {
    QFETCH(QString, link);
    QFETCH(FakePrinter::Answers, answers);
    QFETCH(int, asked);
    QFETCH(QString, problem);
    const std::unique_ptr<FakePrinter> printer =
        link == QLatin1String("tcp") ? FakePrinter::onTcp(answers) : FakePrinter::onSerialLine(answers);
    QVERIFY(printer->isValid());
    // The serial rows give no baud, so the default speed is used.
    const QString address = link == QLatin1String("tcp") ? printer->address()
                                                         : QStringLiteral("serial:%1").arg(printer->address());
    const ReceiptPrinter receiptPrinter(escpos(address));
    const PrinterStatus status = receiptPrinter.status();
    QTEST(status.state(), "state");
    QCOMPARE(status.problem(), problem);
    QCOMPARE(status.allowsPrinting(), problem.isEmpty());

    // The length is passed explicitly so the final zero byte is kept; a plain C-string constructor
    // would stop before it.
    const QByteArray receipt("\x1b@receipt\n\x1dV\x00", 13);
    const SendResult result = receiptPrinter.send(receipt);
    QCOMPARE(result.ok, problem.isEmpty());
    QCOMPARE(result.problem, problem);
    // status(), then send(): each asks, and only a printer fit to print gets the receipt.
    const QByteArray requests = statusRequests.left(3 * asked);
    // Two rounds of requests, one from status() and one from send(), then the receipt only if
    // printing is allowed: for "silent" that is 3 + 3 + 13 = 19 bytes.
    const QByteArray expected = requests + requests + (problem.isEmpty() ? receipt : QByteArray());
    QCOMPARE(printer->received(expected.size()), expected);
}

void ReceiptPrinterTest::unreachablePrinterFails_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("why");
    // closedPort runs while the table is built, so the port is chosen just before its row runs.
    QTest::newRow("nothing listening") << QStringLiteral("tcp://127.0.0.1:%1").arg(closedPort()) << "对方拒绝连接";
    // The full listener never completes the connect, so send has to fail on its two-second connect
    // limit.
    QTest::newRow("connection never completes") << QStringLiteral("tcp://127.0.0.1:%1").arg(full_->port())
                                                << "2 秒内没有连上";
    // A file name in the shared directory that is never created.
    QTest::newRow("device missing") << dir_.file(QStringLiteral("lp0")) << "设备不存在";
    QTest::newRow("a folder") << dir_.path() << "这是一个文件夹";
    // Created here, while the table is built, so the plain file already exists when its row runs.
    QVERIFY(writeAll(dir_.file(QStringLiteral("plain")), QByteArray()));
    QTest::newRow("serial line that is a plain file")
        << QStringLiteral("serial:%1").arg(dir_.file(QStringLiteral("plain"))) << "这不是串口";
    // Fails because CUPS_SERVER is pointed at a socket path that does not exist in the test below.
    QTest::newRow("no CUPS scheduler") << "cups:Receipt" << "连不上 CUPS 打印服务";
    QTest::newRow("no address") << "" << "还没有设置小票打印机的地址";
}

void ReceiptPrinterTest::unreachablePrinterFails() {
    QFETCH(QString, address);
    QFETCH(QString, why);
    // libcups reads where its scheduler is once per thread: a new thread sees this one.
    const QByteArray scheduler = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", QFile::encodeName(dir_.file(QStringLiteral("no-scheduler.sock"))));
    QElapsedTimer clock;
    clock.start();
    SendResult printed;
    SendResult drawer;
    PrinterStatus status = PrinterStatus::unreachable(QString());
    // All three calls run on a fresh thread, which picks up the overridden CUPS_SERVER; join comes
    // before the variable is restored.
    std::thread([&] {
        printed = ReceiptPrinter(escpos(address)).send("receipt\n");
        drawer = CashDrawer(escpos(address)).open();
        status = ReceiptPrinter(escpos(address)).status();
    }).join();
    if (scheduler.isNull())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", scheduler);
    QVERIFY(!printed.ok);
    QVERIFY2(printed.problem.contains(why), qPrintable(printed.problem));
    QVERIFY(!drawer.ok);
    // The drawer's problem is the send problem with a fixed prefix, and status reports that same
    // text.
    QCOMPARE(drawer.problem, QString(QStringLiteral("无法打开钱箱：") + printed.problem));
    QCOMPARE(status.state(), State::Unreachable);
    QCOMPARE(status.problem(), printed.problem);
    // Three tries, each within its limits.
    QVERIFY(clock.elapsed() < 30000);
}

void ReceiptPrinterTest::printerThatNeverReadsGivesUp_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("size");
    // Seconds within which it must have given up.
    QTest::addColumn<int>("within");
    // More than the system's buffers on both sides hold.
    QTest::newRow("network printer") << "tcp" << 16 * 1024 * 1024 << 15;
    // The line's speed stretches the time limit by minutes, but a line that stops moving ends it
    // (the terminal's buffers may take one more piece first).
    QTest::newRow("serial line") << "serial" << 1024 * 1024 << 25;
}

void ReceiptPrinterTest::printerThatNeverReadsGivesUp() {
    QFETCH(QString, link);
    QFETCH(int, size);
    QFETCH(int, within);
    const std::unique_ptr<FakePrinter> printer =
        link == QLatin1String("tcp") ? FakePrinter::onTcp(ready, FakePrinter::Reading::NeverReads)
                                     : FakePrinter::onSerialLine(ready, FakePrinter::Reading::NeverReads);
    QVERIFY(printer->isValid());
    const QString address = link == QLatin1String("tcp")
                                ? printer->address()
                                : QStringLiteral("serial:%1?baud=115200").arg(printer->address());
    QElapsedTimer clock;
    clock.start();
    // A printer that never reads leaves the write blocked, so send must give up on its own limit
    // and report it.
    const SendResult result = ReceiptPrinter(escpos(address)).send(QByteArray(size, 'x'));
    QVERIFY(!result.ok);
    QVERIFY2(result.problem.contains(QStringLiteral("在限定时间内没有收下要打印的内容")), qPrintable(result.problem));
    // Prints the elapsed milliseconds if the limit is missed.
    QVERIFY2(clock.elapsed() < within * 1000, qPrintable(QString::number(clock.elapsed())));
}

void ReceiptPrinterTest::drawerPulse_data() {
    QTest::addColumn<Drawer>("drawer");
    QTest::addColumn<QByteArray>("sent");
    // The pin 2 and pin 5 sequences differ only in their third byte, 0x00 against 0x01.
    QTest::newRow("pin 2") << Drawer::Pin2 << QByteArray("\x1b\x70\x00\x32\xfa", 5);
    QTest::newRow("pin 5") << Drawer::Pin5 << QByteArray("\x1b\x70\x01\x32\xfa", 5);
    // With no drawer nothing is sent at all, and open() must still succeed.
    QTest::newRow("no drawer") << Drawer::Off << QByteArray();
}

void ReceiptPrinterTest::drawerPulse() {
    QFETCH(Drawer, drawer);
    QFETCH(QByteArray, sent);
    const std::unique_ptr<FakePrinter> printer = FakePrinter::onTcp(ready);
    QVERIFY(printer->isValid());
    // Opens the drawer on the fake printer with the row's drawer setting.
    const SendResult result = CashDrawer(escpos(printer->address(), drawer)).open();
    QVERIFY2(result.ok, qPrintable(result.problem));
    // kick gives the same bytes on its own, without any connection.
    QCOMPARE(CashDrawer::kick(drawer), sent);
    if (sent.isEmpty()) {
        // With the drawer off, no connection is made at all.
        QCOMPARE(printer->connections(), 0);
        return;
    }
    // The pulse alone, without a status request before it.
    QCOMPARE(printer->received(sent.size()), sent);
}

// Runs only when the environment names a raw queue; if the run expects one, a missing queue fails
// the test instead of skipping it.
void ReceiptPrinterTest::rawCupsQueue() {
    const QString queue = qEnvironmentVariable("KORVANE_CUPS_RAW_QUEUE");
    if (queue.isEmpty()) {
        if (qEnvironmentVariableIsSet("KORVANE_CUPS_EXPECTED")) QFAIL("the raw test print queue is missing");
        QSKIP("no raw test print queue: run through scripts/with-test-services");
    }
    // The queue's device is a socket on this port: the printer stand-in sits there.
    const std::unique_ptr<FakePrinter> printer =
        FakePrinter::onTcp({}, FakePrinter::Reading::Reads, qEnvironmentVariableIntValue("KORVANE_CUPS_RAW_PORT"));
    QVERIFY(printer->isValid());
    const QByteArray receipt = everyByte();
    const SendResult result = ReceiptPrinter(escpos(QStringLiteral("cups:") + queue)).send(receipt);
    QVERIFY2(result.ok, qPrintable(result.problem));
    // The bytes come through the raw queue unchanged and with nothing added before them.
    QCOMPARE(printer->received(receipt.size()), receipt);

    // A queue name that does not exist must be refused, with the message naming the missing queue.
    const SendResult missing = ReceiptPrinter(escpos(QStringLiteral("cups:Korvane-No-Such-Queue"))).send(receipt);
    QVERIFY(!missing.ok);
    QVERIFY2(missing.problem.contains(QStringLiteral("CUPS 中没有名为“Korvane-No-Such-Queue”的打印队列")),
             qPrintable(missing.problem));
}

// Supplies main with a QCoreApplication and no GUI, then runs every private slot.
QTEST_GUILESS_MAIN(ReceiptPrinterTest)
#include "tst_receiptprinter.moc"
