#pragma once

// Reads ESC/POS bytes back the way a receipt printer in Chinese mode (GBK double-byte text,
// 12 × 24 font A) would act on them: the printed lines, the commands, the raster pictures, and
// every byte a printer would misread.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <cstring>
#include <iconv.h>

struct EscPosCommand {
    enum class Kind {
        Initialise,   // ESC @
        ChineseOn,    // FS &
        ChineseOff,   // FS .
        Size,         // GS !: value is its byte, 0x11 = double width and height
        PrintMode,    // ESC !: value is its byte
        Bold,         // ESC E: value 0 or 1
        Align,        // ESC a: 0 left, 1 centre, 2 right
        LeftMargin,   // GS L: value in dots
        Position,     // ESC $: absolute position in dots
        Feed,         // ESC d (value: lines) or ESC J (value: dots, negative to tell them apart)
        LineSpacing,  // ESC 2 (value -1) or ESC 3 n
        Cut,          // GS V: value is its mode byte
        Raster,       // GS v 0: size in dots
        DrawerPulse,  // ESC p or DLE DC4
        Status,       // DLE EOT, GS a, GS r
        Other,        // a known command with no bearing on the receipt's look (ESC t, FS !, ...)
    };
    Kind kind = Kind::Other;
    int value = 0;
    QSize size;
    // The index in EscPosDocument::lines of the line this command came in.
    int line = 0;
    QByteArray bytes;
};

struct EscPosLine {
    QString text;          // as printed, blanks kept, the line feed dropped
    int leadingDots = 0;   // width of the blanks before the first visible character
    int widthDots = 0;     // width of the whole line, blanks included
    bool large = false;    // some character printed wider or taller than normal
    bool bold = false;     // some visible character printed bold
};

struct EscPosImage {
    QSize size;            // width (whole bytes × 8) × height, in dots
    QRect ink;             // bounding box of the black dots; empty for a white picture
    int inkDots = 0;
    int bands = 0;         // GS v 0 commands it came in, one after another with the same width
    int tallestBand = 0;
    int line = 0;          // the index of the text line that follows it
    QImage picture;        // Format_Mono, index 1 black
};

struct EscPosDocument {
    QStringList lines;
    QList<EscPosLine> lineDetails;
    QList<EscPosCommand> commands;
    QList<EscPosImage> images;
    // The last thing in the stream is a cut, with no text waiting in the printer's buffer.
    bool endsWithCut = false;
    // What a printer would misread: half or four-byte characters, double-byte text outside Chinese
    // mode, stray control bytes, unknown or cut-short commands, a picture started inside a line.
    QStringList problems;

    int count(EscPosCommand::Kind kind) const {
        int n = 0;
        for (const EscPosCommand& c : commands) n += c.kind == kind;
        return n;
    }
    // The first command of that kind; null when there is none.
    const EscPosCommand* first(EscPosCommand::Kind kind) const {
        for (const EscPosCommand& c : commands)
            if (c.kind == kind) return &c;
        return nullptr;
    }
    // The index of the first line holding `text`; -1 when none does.
    int lineWith(const QString& text) const {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(text)) return i;
        return -1;
    }
};

// Columns a decoded text takes in font A: one for an ASCII character, two for any other.
inline int escPosColumns(QStringView text) {
    int columns = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isLowSurrogate()) continue;
        columns += text[i].unicode() < 0x80 ? 1 : 2;
    }
    return columns;
}

namespace escpos_detail {

// One double-byte character as Unicode, through glibc's converter.
inline QString fromGb18030(const char* pair) {
    struct Converter {
        iconv_t cd = iconv_open("UTF-8", "GB18030");
        ~Converter() {
            if (valid()) iconv_close(cd);
        }
        bool valid() const { return cd != reinterpret_cast<iconv_t>(static_cast<intptr_t>(-1)); }
    };
    thread_local Converter converter;
    if (!converter.valid()) return QStringLiteral("\uFFFD");
    char in[2] = {pair[0], pair[1]};
    char out[8];
    char* inAt = in;
    size_t inLeft = sizeof in;
    char* outAt = out;
    size_t outLeft = sizeof out;
    if (iconv(converter.cd, &inAt, &inLeft, &outAt, &outLeft) == static_cast<size_t>(-1)) {
        iconv(converter.cd, nullptr, nullptr, nullptr, nullptr);
        return QStringLiteral("\uFFFD");
    }
    return QString::fromUtf8(out, static_cast<qsizetype>(sizeof out - outLeft));
}

class Decoder {
public:
    explicit Decoder(const QByteArray& bytes) : in_(bytes) {}

    EscPosDocument run() {
        while (at_ < in_.size()) step();
        if (!pending_.text.isEmpty()) {
            doc_.problems << QStringLiteral("text left unprinted at the end: %1").arg(pending_.text);
            doc_.endsWithCut = false;
        }
        finishImages();
        return doc_;
    }

private:
    unsigned char byte(qsizetype i) const { return static_cast<unsigned char>(in_[i]); }

    // The command's parameters, or false (and a problem) when the stream ends first.
    bool take(qsizetype prefix, qsizetype parameters) {
        if (at_ + prefix + parameters > in_.size()) {
            doc_.problems << QStringLiteral("command cut short at byte %1").arg(at_);
            at_ = in_.size();
            return false;
        }
        return true;
    }

    void command(EscPosCommand::Kind kind, qsizetype length, int value = 0) {
        EscPosCommand c;
        c.kind = kind;
        c.value = value;
        c.line = static_cast<int>(doc_.lines.size());
        c.bytes = in_.mid(at_, length);
        doc_.commands << c;
        doc_.endsWithCut = kind == EscPosCommand::Kind::Cut;
        at_ += length;
    }

    void endLine() {
        doc_.lines << pending_.text;
        doc_.lineDetails << pending_;
        pending_ = EscPosLine();
        seenInk_ = false;
    }

    void character(const QString& text, bool doubleByte) {
        const int widthFactor = ((size_ >> 4) & 7) + 1 + (!doubleByte && (mode_ & 0x20) ? 1 : 0);
        const int heightFactor = (size_ & 7) + 1 + (!doubleByte && (mode_ & 0x10) ? 1 : 0);
        const int dots = (doubleByte ? 24 : 12) * widthFactor;
        const bool blank = text == QLatin1String(" ");
        if (blank && !seenInk_) pending_.leadingDots += dots;
        if (!blank) {
            seenInk_ = true;
            pending_.bold = pending_.bold || bold_ || (mode_ & 0x08);
        }
        pending_.widthDots += dots;
        pending_.large = pending_.large || widthFactor > 1 || heightFactor > 1;
        pending_.text += text;
        doc_.endsWithCut = false;
    }

    void raster() {
        using K = EscPosCommand::Kind;
        if (!take(3, 5)) return;
        const int widthBytes = byte(at_ + 4) | byte(at_ + 5) << 8;
        const int rows = byte(at_ + 6) | byte(at_ + 7) << 8;
        const qsizetype length = 8 + qsizetype(widthBytes) * rows;
        if (!take(0, length)) return;
        if (!pending_.text.isEmpty()) doc_.problems << QStringLiteral("picture inside a text line");
        const bool continues = !doc_.commands.isEmpty() && doc_.commands.last().kind == K::Raster &&
                               doc_.commands.last().line == doc_.lines.size() &&
                               doc_.commands.last().size.width() == widthBytes * 8;
        if (!continues) {
            EscPosImage image;
            image.line = static_cast<int>(doc_.lines.size());
            image.size = QSize(widthBytes * 8, 0);
            doc_.images << image;
            bits_ << QByteArray();
        }
        EscPosImage& image = doc_.images.last();
        image.size.setHeight(image.size.height() + rows);
        image.bands += 1;
        image.tallestBand = qMax(image.tallestBand, rows);
        bits_.last() += in_.mid(at_ + 8, length - 8);
        command(K::Raster, length);
        doc_.commands.last().size = QSize(widthBytes * 8, rows);
    }

    void finishImages() {
        for (qsizetype n = 0; n < doc_.images.size(); ++n) {
            EscPosImage& image = doc_.images[n];
            const int widthBytes = image.size.width() / 8;
            image.picture = QImage(image.size, QImage::Format_Mono);
            image.picture.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
            for (int y = 0; y < image.size.height(); ++y) {
                const char* row = bits_[n].constData() + qsizetype(y) * widthBytes;
                memcpy(image.picture.scanLine(y), row, static_cast<size_t>(widthBytes));
                for (int x = 0; x < image.size.width(); ++x) {
                    if (!(static_cast<unsigned char>(row[x / 8]) & (0x80 >> (x % 8)))) continue;
                    ++image.inkDots;
                    image.ink = image.ink.united(QRect(x, y, 1, 1));
                }
            }
        }
    }

    void escape() {
        using K = EscPosCommand::Kind;
        if (!take(1, 0)) return;
        const unsigned char c = byte(at_ + 1);
        auto withParameters = [&](qsizetype n, K kind) {
            if (!take(2, n)) return false;
            command(kind, 2 + n, n > 0 ? byte(at_ + 2) : 0);
            return true;
        };
        switch (c) {
        case '@':
            command(K::Initialise, 2);
            chinese_ = false;
            size_ = mode_ = 0;
            bold_ = false;
            return;
        case 'E':
            if (withParameters(1, K::Bold)) bold_ = doc_.commands.last().value & 1;
            return;
        case '!':
            if (withParameters(1, K::PrintMode)) mode_ = doc_.commands.last().value;
            return;
        case 'a': withParameters(1, K::Align); return;
        case 'd':
        case 'J':
            // Print what waits in the buffer, then feed.
            if (!take(2, 1)) return;
            if (!pending_.text.isEmpty()) endLine();
            command(K::Feed, 3, c == 'd' ? byte(at_ + 2) : -byte(at_ + 2));
            return;
        case '2': command(K::LineSpacing, 2, -1); return;
        case '3': withParameters(1, K::LineSpacing); return;
        case '$':
            if (take(2, 2)) command(K::Position, 4, byte(at_ + 2) | byte(at_ + 3) << 8);
            return;
        case 'p': withParameters(3, K::DrawerPulse); return;
        case '-': case 'G': case 'M': case 't': case 'R': case '{': case 'V': case ' ':
            withParameters(1, K::Other);
            return;
        default:
            doc_.problems << QStringLiteral("unknown command ESC 0x%1").arg(c, 2, 16, QLatin1Char('0'));
            at_ += 2;
        }
    }

    void groupSeparator() {
        using K = EscPosCommand::Kind;
        if (!take(1, 0)) return;
        const unsigned char c = byte(at_ + 1);
        switch (c) {
        case '!':
            if (take(2, 1)) {
                size_ = byte(at_ + 2);
                command(K::Size, 3, size_);
            }
            return;
        case 'L':
            if (take(2, 2)) command(K::LeftMargin, 4, byte(at_ + 2) | byte(at_ + 3) << 8);
            return;
        case 'W':
            if (take(2, 2)) command(K::Other, 4);
            return;
        case 'V': {
            if (!take(2, 1)) return;
            const int mode = byte(at_ + 2);
            const qsizetype length = mode >= 65 ? 4 : 3;
            if (!take(0, length)) return;
            if (!pending_.text.isEmpty()) endLine();
            command(K::Cut, length, mode);
            return;
        }
        case 'v':
            if (take(2, 1) && byte(at_ + 2) == '0') {
                raster();
                return;
            }
            break;
        case 'a': case 'r':
            if (take(2, 1)) command(K::Status, 3, byte(at_ + 2));
            return;
        case 'B': case 'I': case 'h': case 'w': case 'H': case 'f':
            if (take(2, 1)) command(K::Other, 3, byte(at_ + 2));
            return;
        default:
            break;
        }
        doc_.problems << QStringLiteral("unknown command GS 0x%1").arg(c, 2, 16, QLatin1Char('0'));
        at_ += 2;
    }

    void fileSeparator() {
        using K = EscPosCommand::Kind;
        if (!take(1, 0)) return;
        switch (byte(at_ + 1)) {
        case '&':
            command(K::ChineseOn, 2);
            chinese_ = true;
            return;
        case '.':
            command(K::ChineseOff, 2);
            chinese_ = false;
            return;
        case '!': case '-': case 'W': case 'C':
            if (take(2, 1)) command(K::Other, 3, byte(at_ + 2));
            return;
        case 'S':
            if (take(2, 2)) command(K::Other, 4);
            return;
        default:
            doc_.problems << QStringLiteral("unknown command FS 0x%1").arg(byte(at_ + 1), 2, 16, QLatin1Char('0'));
            at_ += 2;
        }
    }

    void dataLinkEscape() {
        using K = EscPosCommand::Kind;
        if (!take(1, 1)) return;
        if (byte(at_ + 1) == 0x04) {
            command(K::Status, 3, byte(at_ + 2));
        } else if (byte(at_ + 1) == 0x14) {
            if (take(2, 3)) command(K::DrawerPulse, 5, byte(at_ + 2));
        } else {
            doc_.problems << QStringLiteral("unknown command DLE 0x%1").arg(byte(at_ + 1), 2, 16, QLatin1Char('0'));
            at_ += 2;
        }
    }

    void highByte() {
        const unsigned char lead = byte(at_);
        if (!chinese_) {
            doc_.problems << QStringLiteral("byte 0x%1 outside Chinese mode").arg(lead, 2, 16, QLatin1Char('0'));
            ++at_;
            return;
        }
        const unsigned char trail = at_ + 1 < in_.size() ? byte(at_ + 1) : 0;
        if (lead >= 0x81 && lead <= 0xFE && trail >= 0x30 && trail <= 0x39) {
            doc_.problems << QStringLiteral("four-byte character at byte %1").arg(at_);
            at_ += qMin<qsizetype>(4, in_.size() - at_);
            return;
        }
        if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail == 0x7F || trail > 0xFE) {
            doc_.problems << QStringLiteral("half a character at byte %1").arg(at_);
            ++at_;
            return;
        }
        character(fromGb18030(in_.constData() + at_), true);
        at_ += 2;
    }

    void step() {
        const unsigned char b = byte(at_);
        switch (b) {
        case 0x1B: escape(); return;
        case 0x1D: groupSeparator(); return;
        case 0x1C: fileSeparator(); return;
        case 0x10: dataLinkEscape(); return;
        case '\n':
            endLine();
            doc_.endsWithCut = false;
            ++at_;
            return;
        case '\r': ++at_; return;
        default: break;
        }
        if (b >= 0x80) {
            highByte();
        } else if (b < 0x20 || b == 0x7F) {
            doc_.problems << QStringLiteral("stray control byte 0x%1").arg(b, 2, 16, QLatin1Char('0'));
            ++at_;
        } else {
            character(QString(QLatin1Char(static_cast<char>(b))), false);
            ++at_;
        }
    }

    const QByteArray& in_;
    qsizetype at_ = 0;
    EscPosDocument doc_;
    EscPosLine pending_;
    bool seenInk_ = false;
    bool chinese_ = false;
    bool bold_ = false;
    int size_ = 0;
    int mode_ = 0;
    QList<QByteArray> bits_;
};

}  // namespace escpos_detail

inline EscPosDocument decodeEscPos(const QByteArray& bytes) { return escpos_detail::Decoder(bytes).run(); }
