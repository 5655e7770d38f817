/*
 * Turns the bytes sent to a receipt printer into an EscPosDocument: printed lines with their
 * width, size and boldness, each recognised command, raster pictures and a list of problems.
 * Decoder walks the bytes once, and step hands control prefixes to command and other bytes to the
 * text handlers. apply keeps the printer state that character reads when it measures text: Chinese
 * mode, bold, size and print mode. A line stays pending until a newline, feed or cut ends it.
 * Raster bands are gathered during the walk and become images only in finishImages.
 */
#include "EscPosDecoder.h"

#include <iconv.h>

#include <cstdint>
#include <cstring>

namespace {

using Kind = EscPosCommand::Kind;

constexpr unsigned char DLE = 0x10;
constexpr unsigned char ESC = 0x1B;
constexpr unsigned char FS = 0x1C;
constexpr unsigned char GS = 0x1D;

// The commands a receipt, a drawer or a status query may hold, by their first two bytes and the
// number of parameter bytes that follow (GS V and GS v 0 say more in their parameters).
struct Known {
    unsigned char prefix;
    unsigned char code;
    int parameters;
    Kind kind;
};

constexpr Known known[] = {
    {ESC, '@', 0, Kind::Initialise},   {ESC, 'E', 1, Kind::Bold},        {ESC, '!', 1, Kind::PrintMode},
    {ESC, 'a', 1, Kind::Align},        {ESC, 'd', 1, Kind::Feed},        {ESC, 'J', 1, Kind::Feed},
    {ESC, '2', 0, Kind::LineSpacing},  {ESC, '3', 1, Kind::LineSpacing}, {ESC, '$', 2, Kind::Position},
    {ESC, 'p', 3, Kind::DrawerPulse},  {ESC, '-', 1, Kind::Other},       {ESC, 'G', 1, Kind::Other},
    {ESC, 'M', 1, Kind::Other},        {ESC, 't', 1, Kind::Other},       {ESC, 'R', 1, Kind::Other},
    {ESC, '{', 1, Kind::Other},        {ESC, 'V', 1, Kind::Other},       {ESC, ' ', 1, Kind::Other},
    {GS, '!', 1, Kind::Size},          {GS, 'L', 2, Kind::LeftMargin},   {GS, 'W', 2, Kind::Other},
    {GS, 'V', 1, Kind::Cut},           {GS, 'v', 6, Kind::Raster},       {GS, 'a', 1, Kind::Status},
    {GS, 'r', 1, Kind::Status},        {GS, 'B', 1, Kind::Other},        {GS, 'I', 1, Kind::Other},
    {GS, 'h', 1, Kind::Other},         {GS, 'w', 1, Kind::Other},        {GS, 'H', 1, Kind::Other},
    {GS, 'f', 1, Kind::Other},         {FS, '&', 0, Kind::ChineseOn},    {FS, '.', 0, Kind::ChineseOff},
    {FS, '!', 1, Kind::Other},         {FS, '-', 1, Kind::Other},        {FS, 'W', 1, Kind::Other},
    {FS, 'C', 1, Kind::Other},         {FS, 'S', 2, Kind::Other},        {DLE, 0x04, 1, Kind::Status},
    {DLE, 0x14, 3, Kind::DrawerPulse},
};

// Two lowercase hex digits after 0x, for problem messages: 27 gives 0x1b.
QString hex(unsigned char b) {
    return QStringLiteral("0x%1").arg(b, 2, 16, QLatin1Char('0'));
}

// One double-byte character as Unicode, through glibc's converter.
QString fromGb18030(const char* pair) {
    // One converter per thread, opened on first use and closed when the thread ends. valid checks
    // for iconv_open's failure value, (iconv_t)-1.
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
    // Eight bytes are room for the UTF-8 of one character, which needs at most four.
    char out[8];
    char* inAt = in;
    size_t inLeft = sizeof in;
    char* outAt = out;
    size_t outLeft = sizeof out;
    // On failure the converter's shift state is reset so that the next call starts from its
    // initial state, and the character becomes U+FFFD.
    if (iconv(converter.cd, &inAt, &inLeft, &outAt, &outLeft) == static_cast<size_t>(-1)) {
        iconv(converter.cd, nullptr, nullptr, nullptr, nullptr);
        return QStringLiteral("\uFFFD");
    }
    // Only the bytes iconv wrote, sizeof out - outLeft, make up the result.
    return QString::fromUtf8(out, static_cast<qsizetype>(sizeof out - outLeft));
}

class Decoder {
public:
    // Holds a reference to the bytes, so the decoder must not outlive them; decodeEscPos uses it
    // only as a temporary.
    explicit Decoder(const QByteArray& bytes) : in_(bytes) {}

    EscPosDocument run() {
        while (at_ < in_.size()) step();
        // Text that no newline, feed or cut ended was never printed, so it is reported and the
        // document is not said to end with a cut.
        if (!pending_.text.isEmpty()) {
            doc_.problems << QStringLiteral("text left unprinted at the end: ") + pending_.text;
            doc_.endsWithCut = false;
        }
        // Images are built only after the walk, because a picture's later bands arrive in later
        // commands.
        finishImages();
        return doc_;
    }

private:
    // Reads past the end give 0, so looking ahead into a truncated command stays inside the
    // buffer; has checks the real length.
    unsigned char byte(qsizetype i) const { return i < in_.size() ? static_cast<unsigned char>(in_[i]) : 0; }
    bool has(qsizetype bytes) const { return at_ + bytes <= in_.size(); }

    // A carriage return is skipped and a newline ends the line. Bytes from 0x80 up start a
    // double-byte character, and other control bytes are reported and skipped.
    void step() {
        const unsigned char b = byte(at_);
        if (b == DLE || b == ESC || b == FS || b == GS) {
            command();
        } else if (b == '\n') {
            endLine();
            doc_.endsWithCut = false;
            ++at_;
        } else if (b == '\r') {
            ++at_;
        } else if (b >= 0x80) {
            doubleByte();
        } else if (b < 0x20 || b == 0x7F) {
            doc_.problems << QStringLiteral("stray control byte ") + hex(b);
            ++at_;
        } else {
            character(QString(QLatin1Char(static_cast<char>(b))), false);
            ++at_;
        }
    }

    void command() {
        const unsigned char prefix = byte(at_);
        const unsigned char code = byte(at_ + 1);
        const Known* found = nullptr;
        // There is no break, so the last matching entry wins. The lookup may run before the length
        // check because byte returns 0 past the end.
        for (const Known& k : known)
            if (k.prefix == prefix && k.code == code) found = &k;
        if (!has(2)) {
            doc_.problems << QStringLiteral("command cut short at byte %1").arg(at_);
            at_ = in_.size();
            return;
        }
        // An unknown pair is reported and only its two bytes are skipped, since its parameter
        // count is unknown.
        if (!found) {
            doc_.problems
                << QStringLiteral("unknown command %1 %2 at byte %3").arg(hex(prefix), hex(code)).arg(at_);
            at_ += 2;
            return;
        }
        qsizetype length = 2 + found->parameters;
        if (found->kind == Kind::Cut && byte(at_ + 2) >= 65) length += 1;  // GS V 65/66 n: feed, then cut
        // Raster width in bytes sits at offset 4 and the row count at offset 6, both
        // little-endian, followed by width × rows bytes of dots: 48 bytes × 24 rows adds 1152 to
        // the eight-byte header.
        if (found->kind == Kind::Raster) length += qsizetype(word(at_ + 4)) * word(at_ + 6);
        // A truncated or malformed command ends decoding, because the bytes after it cannot be
        // framed.
        if (!has(length) || (found->kind == Kind::Raster && byte(at_ + 2) != '0')) {
            doc_.problems << QStringLiteral("command cut short or malformed at byte %1").arg(at_);
            at_ = in_.size();
            return;
        }
        EscPosCommand c;
        c.kind = found->kind;
        // value takes the parameter word when there are two parameter bytes, the first parameter
        // byte when there are one or three, and 0 when there are none.
        c.value = found->parameters == 0 ? 0 : found->parameters == 2 ? word(at_ + 2) : byte(at_ + 2);
        // 'J' feeds are stored negative and '2' as -1, which keeps them apart from the other Feed
        // and LineSpacing values.
        if (code == 'J') c.value = -c.value;
        if (code == '2') c.value = -1;
        c.bytes = in_.mid(at_, length);
        apply(c);
        // Set after apply, so a command that flushed the pending line is recorded against the line
        // after it.
        c.line = static_cast<int>(doc_.lines.size());
        doc_.commands << c;
        doc_.endsWithCut = c.kind == Kind::Cut;
        at_ += length;
    }

    // Little-endian: the bytes 0x30 0x01 give 0x0130 = 304.
    int word(qsizetype i) const { return byte(i) | byte(i + 1) << 8; }

    // What the command changes in the printer's state.
    void apply(EscPosCommand& c) {
        switch (c.kind) {
            case Kind::Initialise:
                // Initialise puts back the defaults of all the state that character reads.
                chinese_ = bold_ = false;
                size_ = mode_ = 0;
                break;
            case Kind::ChineseOn:
                chinese_ = true;
                break;
            case Kind::ChineseOff:
                chinese_ = false;
                break;
            case Kind::Bold:
                // Only the lowest bit of the parameter sets bold.
                bold_ = c.value & 1;
                break;
            case Kind::PrintMode:
                mode_ = c.value;
                break;
            case Kind::Size:
                size_ = c.value;
                break;
            case Kind::Feed:
            case Kind::Cut:
                // Both print what waits in the buffer first.
                if (!pending_.text.isEmpty()) endLine();
                break;
            case Kind::Raster:
                raster(c);
                break;
            default:
                break;
        }
    }

    void raster(EscPosCommand& c) {
        const int widthBytes = word(at_ + 4);
        const int rows = word(at_ + 6);
        c.size = QSize(widthBytes * 8, rows);
        if (!pending_.text.isEmpty()) doc_.problems << QStringLiteral("picture inside a text line");
        // A band extends the previous image only if the last command was raster, no line ended in
        // between, and the widths match. Otherwise a new image starts, with its own entry in bits_
        // at the same index.
        const bool continues = !doc_.commands.isEmpty() && doc_.commands.last().kind == Kind::Raster &&
                               doc_.commands.last().line == doc_.lines.size() &&
                               doc_.commands.last().size.width() == c.size.width();
        if (!continues) {
            EscPosImage image;
            image.line = static_cast<int>(doc_.lines.size());
            image.size = QSize(c.size.width(), 0);
            doc_.images << image;
            bits_ << QByteArray();
        }
        EscPosImage& image = doc_.images.last();
        image.size.rheight() += rows;
        image.bands += 1;
        image.tallestBand = qMax(image.tallestBand, rows);
        // Skips the eight header bytes and keeps only the dot rows.
        bits_.last() += c.bytes.mid(8);
    }

    void finishImages() {
        for (qsizetype n = 0; n < doc_.images.size(); ++n) {
            EscPosImage& image = doc_.images[n];
            // An image 384 dots wide has 48 bytes per row.
            const int widthBytes = image.size.width() / 8;
            image.picture = QImage(image.size, QImage::Format_Mono);
            // Colour 0 is white and colour 1 is black, so every set bit becomes a black dot.
            // Format_Mono keeps the leftmost dot in the top bit, as the sent rows do, so rows copy
            // straight in.
            image.picture.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
            for (int y = 0; y < image.size.height(); ++y) {
                const char* row = bits_[n].constData() + qsizetype(y) * widthBytes;
                memcpy(image.picture.scanLine(y), row, static_cast<size_t>(widthBytes));
                for (int x = 0; x < image.size.width(); ++x) {
                    // The same top-bit-first test counts the ink dots and grows ink to their
                    // bounding rectangle.
                    if (!(static_cast<unsigned char>(row[x / 8]) & (0x80 >> (x % 8)))) continue;
                    ++image.inkDots;
                    image.ink = image.ink.united(QRect(x, y, 1, 1));
                }
            }
        }
    }

    void doubleByte() {
        const unsigned char lead = byte(at_);
        const unsigned char trail = byte(at_ + 1);
        if (!chinese_) {
            doc_.problems << QStringLiteral("byte %1 outside Chinese mode").arg(hex(lead));
            ++at_;
        } else if (lead >= 0x81 && lead <= 0xFE && trail >= 0x30 && trail <= 0x39) {
            doc_.problems << QStringLiteral("four-byte character at byte %1").arg(at_);
            at_ = qMin(at_ + 4, in_.size());
        } else if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail == 0x7F || trail > 0xFE) {
            doc_.problems << QStringLiteral("half a character at byte %1").arg(at_);
            ++at_;
        } else {
            character(fromGb18030(in_.constData() + at_), true);
            at_ += 2;
        }
    }

    void character(const QString& text, bool doubleByte) {
        // ESC ! sizes only the single-byte characters; GS ! sizes all.
        const int widthFactor = ((size_ >> 4) & 7) + 1 + (!doubleByte && (mode_ & 0x20) ? 1 : 0);
        const int heightFactor = (size_ & 7) + 1 + (!doubleByte && (mode_ & 0x10) ? 1 : 0);
        // Base width is 12 dots for a single-byte and 24 for a double-byte character, times the
        // width factor. GS ! 0x11 makes both factors 2, so a letter is 24 dots wide and 24 dots
        // tall in factor terms.
        const int dots = (doubleByte ? 24 : 12) * widthFactor;
        const bool blank = text == QLatin1String(" ");
        // Spaces before the first inked character add up to the line's leading indent.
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

    void endLine() {
        // Text and details are appended together, which keeps lines and lineDetails the same
        // length.
        doc_.lines << pending_.text;
        doc_.lineDetails << pending_;
        pending_ = EscPosLine();
        seenInk_ = false;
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
    // Each image's rows as sent.
    QList<QByteArray> bits_;
};

}  // namespace

// ASCII takes one column and everything else two. The low half of a surrogate pair is skipped so
// the pair counts once: "A茶" gives 3.
int escPosColumns(QStringView text) {
    int columns = 0;
    for (const QChar ch : text) {
        if (ch.isLowSurrogate()) continue;
        columns += ch.unicode() < 0x80 ? 1 : 2;
    }
    return columns;
}

EscPosDocument decodeEscPos(const QByteArray& bytes) {
    return Decoder(bytes).run();
}
