#pragma once

#include <QList>
#include <QString>
#include <optional>

// Where the receipt printer is, as korvane.ini writes it:
//   tcp://HOST[:PORT]           a network printer (port 9100 unless told), IPv6 in brackets
//   /dev/usb/lp0                any absolute path: a USB printer, a serial port, a plain file
//   serial:/dev/ttyUSB0?baud=N  a serial port at N baud (19200 unless told), 8N1, no flow control
//   cups:QUEUE                  a raw CUPS queue
struct PrinterAddress {
    enum class Kind { Tcp, Device, Serial, CupsQueue };

    static constexpr int defaultPort = 9100;
    static constexpr int defaultBaud = 19200;

    Kind kind = Kind::Device;
    // As written (trimmed), for messages.
    QString text;
    QString host;
    int port = defaultPort;
    // Device and Serial.
    QString path;
    int baud = defaultBaud;
    QString queue;

    // The address of a text; none, with *problem saying what is wrong in plain Chinese, otherwise.
    static std::optional<PrinterAddress> parse(const QString& text, QString* problem);
    // The speeds a serial address may ask for.
    static QList<int> serialSpeeds();
};
