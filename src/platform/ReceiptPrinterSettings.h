#pragma once

#include <QString>
#include <QStringList>

// The till's receipt printer and cash drawer, the [receipt-printer] group of korvane.ini:
//   kind=system|escpos  address=…  paper-width=58|80  cut=true|false  drawer=pin2|pin5|off
//   open-drawer-on-cash=true|false
// Every key reads and writes through the same texts, so the file, its check and the program agree.
struct ReceiptPrinterSettings {
    // System: the painted receipt through CUPS, as before; EscPos: our own bytes to `address`.
    enum class Kind { System, EscPos };
    // The drawer-kick connector pin the drawer hangs on.
    enum class Drawer { Off, Pin2, Pin5 };

    Kind kind = Kind::System;
    // tcp://HOST[:PORT], a device path, serial:PATH[?baud=N] or cups:QUEUE; checked where it is used.
    QString address;
    // 58 unless told: a narrow receipt still fits an 80 mm roll, the reverse does not.
    int paperWidth = 58;
    bool cut = true;
    Drawer drawer = Drawer::Pin2;
    bool openDrawerOnCash = true;

    // Whether a cash sale should kick the drawer: only our own bytes can reach it.
    bool opensDrawerOnCash() const { return kind == Kind::EscPos && drawer != Drawer::Off && openDrawerOnCash; }

    // The group's keys, in the order the file lists them.
    static QStringList keys();
    // The values a key takes, for messages ("system 或 escpos"); empty for a free text.
    static QString allowedValues(const QString& key);
    // Sets one key from its text in the file; false, nothing changed, when the key does not take it.
    bool set(const QString& key, const QString& value);
    // A key's value as the file writes it.
    QString text(const QString& key) const;

    bool operator==(const ReceiptPrinterSettings& other) const;
    bool operator!=(const ReceiptPrinterSettings& other) const { return !(*this == other); }
};
