/*
 * Maps each [receipt-printer] key to and from the texts the file holds. keys() gives the order,
 * set() parses a text into one field and refuses anything else without touching the struct, text()
 * writes a field back as set() reads it, and allowedValues() names what set() accepts for
 * messages. The key constants are shared by all four, so a key is spelled the same way everywhere.
 */
#include "platform/ReceiptPrinterSettings.h"

namespace {

const QString kindKey = QStringLiteral("kind");
const QString addressKey = QStringLiteral("address");
const QString paperWidthKey = QStringLiteral("paper-width");
const QString cutKey = QStringLiteral("cut");
const QString drawerKey = QStringLiteral("drawer");
const QString openOnCashKey = QStringLiteral("open-drawer-on-cash");

QString yesNo(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Only the exact lowercase texts count: "True" or "yes" return false and leave *target as it was.
bool setYesNo(const QString& value, bool* target) {
    if (value == QLatin1String("true"))
        *target = true;
    else if (value == QLatin1String("false"))
        *target = false;
    else
        return false;
    return true;
}

}  // namespace

QStringList ReceiptPrinterSettings::keys() {
    return {kindKey, addressKey, paperWidthKey, cutKey, drawerKey, openOnCashKey};
}

QString ReceiptPrinterSettings::allowedValues(const QString& key) {
    if (key == kindKey) return QStringLiteral("system 或 escpos");
    if (key == paperWidthKey) return QStringLiteral("58 或 80");
    if (key == drawerKey) return QStringLiteral("pin2、pin5 或 off");
    if (key == cutKey || key == openOnCashKey) return QStringLiteral("true 或 false");
    return QString();
}

bool ReceiptPrinterSettings::set(const QString& key, const QString& value) {
    if (key == kindKey) {
        if (value == QLatin1String("system"))
            kind = Kind::System;
        else if (value == QLatin1String("escpos"))
            kind = Kind::EscPos;
        else
            return false;
        return true;
    }
    if (key == addressKey) {
        // Any text is accepted, even an empty one; only surrounding spaces are dropped.
        address = value.trimmed();
        return true;
    }
    if (key == paperWidthKey) {
        // Checked as text before toInt, so " 58" or "058" are refused rather than read as 58.
        if (value != QLatin1String("58") && value != QLatin1String("80")) return false;
        paperWidth = value.toInt();
        return true;
    }
    if (key == drawerKey) {
        if (value == QLatin1String("pin2"))
            drawer = Drawer::Pin2;
        else if (value == QLatin1String("pin5"))
            drawer = Drawer::Pin5;
        else if (value == QLatin1String("off"))
            drawer = Drawer::Off;
        else
            return false;
        return true;
    }
    if (key == cutKey) return setYesNo(value, &cut);
    if (key == openOnCashKey) return setYesNo(value, &openDrawerOnCash);
    // A key not in keys() is refused, the same as a bad value.
    return false;
}

QString ReceiptPrinterSettings::text(const QString& key) const {
    if (key == kindKey) return kind == Kind::EscPos ? QStringLiteral("escpos") : QStringLiteral("system");
    if (key == addressKey) return address;
    if (key == paperWidthKey) return QString::number(paperWidth);
    if (key == cutKey) return yesNo(cut);
    if (key == drawerKey) {
        switch (drawer) {
        case Drawer::Pin2:
            return QStringLiteral("pin2");
        case Drawer::Pin5:
            return QStringLiteral("pin5");
        case Drawer::Off:
            // Off falls through to the shared return below, so the switch names every enumerator
            // and the branch still returns a text.
            break;
        }
        return QStringLiteral("off");
    }
    if (key == openOnCashKey) return yesNo(openDrawerOnCash);
    return QString();
}

bool ReceiptPrinterSettings::operator==(const ReceiptPrinterSettings& other) const {
    return kind == other.kind && address == other.address && paperWidth == other.paperWidth && cut == other.cut &&
           drawer == other.drawer && openDrawerOnCash == other.openDrawerOnCash;
}
