/*
 * Converts text into the bytes a thermal printer prints, and measures, cuts and wraps those bytes
 * by printer columns. ASCII stays one byte, with controls turned into spaces. Other characters use
 * their two-byte GB18030 code from a per-thread Qt encoder, or a placeholder when they have none.
 * A byte from 0x81 up that has a byte after it counts as one two-column character. left and
 * wrapped never split such a pair.
 */
#include "receipt/EscPosText.h"

#include <QStringEncoder>
#include <algorithm>

#include <QChar>
#include <cstdint>

namespace {

// Qt's converter to GB18030 (the same the store's text rules count with), one per thread.
class Gb18030Encoder {
public:
    // Stateless, and reset before each call, so each code point is encoded on its own.
    Gb18030Encoder() : encoder_("GB18030", QStringConverter::Flag::Stateless) {}

    // The code point's bytes into `out`; their count, 0 when it cannot be converted.
    int encode(char32_t codePoint, char (&out)[8]) {
        if (!encoder_.isValid()) return 0;
        encoder_.resetState();
        const QByteArray bytes = encoder_.encode(QString::fromUcs4(&codePoint, 1));
        // A conversion error, no output, or more bytes than the buffer holds all return 0, so the
        // caller prints the character as unprintable.
        if (encoder_.hasError() || bytes.isEmpty() || bytes.size() > qsizetype(sizeof out)) return 0;
        std::copy(bytes.cbegin(), bytes.cend(), out);
        return static_cast<int>(bytes.size());
    }

private:
    QStringEncoder encoder_;
};

Gb18030Encoder& encoder() {
    // One encoder per thread, so no two threads ever share a converter.
    thread_local Gb18030Encoder instance;
    return instance;
}

bool isBlank(char byte) {
    return byte == ' ';
}

// What a character without a double-byte code prints as: nothing for marks and joiners that
// only shape their neighbour, a space for a blank, otherwise '?'.
void appendUnprintable(QByteArray& out, char32_t codePoint) {
    if (codePoint >= 0x1F3FB && codePoint <= 0x1F3FF) return;  // skin tones of the emoji before
    // Marks and format characters print as nothing; spaces, line breaks and controls print as a
    // blank; anything else prints as '?'.
    switch (QChar::category(codePoint)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_Enclosing:
        case QChar::Other_Format:
            return;
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
        case QChar::Other_Control:
            out.append(' ');
            return;
        default:
            out.append('?');
    }
}

}  // namespace

EscPosText::EscPosText(QStringView text) {
    // A UTF-16 unit never yields more than two bytes, and a surrogate pair never more than two for
    // both, so this reservation is enough.
    bytes_.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            // Controls and DEL become spaces, so text can never put a command byte such as ESC
            // into the stream.
            bytes_.append(unit < 0x20 || unit == 0x7F ? ' ' : static_cast<char>(unit));
            continue;
        }
        char32_t codePoint = unit;
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(unit, text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            bytes_.append('?');
            continue;
        }
        // Private-use characters have double-byte codes in GB18030, but no printer font draws them.
        const bool privateUse = codePoint >= 0xE000 && codePoint <= 0xF8FF;
        char encoded[8];
        // Only two-byte codes are kept; characters GB18030 codes in four bytes, such as most
        // emoji, fall through to the placeholder.
        if (!privateUse && encoder().encode(codePoint, encoded) == 2)
            bytes_.append(encoded, 2);
        else
            appendUnprintable(bytes_, codePoint);
    }
}

EscPosText EscPosText::spaces(int columns) {
    return EscPosText(QByteArray(qMax(columns, 0), ' '));
}

int EscPosText::characterBytes(qsizetype at) const {
    // A high byte at the very end has no partner, so it counts as one column.
    return static_cast<unsigned char>(bytes_[at]) >= 0x81 && at + 1 < bytes_.size() ? 2 : 1;
}

EscPosText EscPosText::left(int columns) const {
    qsizetype end = 0;
    while (end < bytes_.size()) {
        const int step = characterBytes(end);
        // Stops before a pair that would go past the limit. Example: "ab中" cut to 3 columns gives
        // "ab".
        if (end + step > columns) break;
        end += step;
    }
    return EscPosText(bytes_.left(end));
}

QList<EscPosText> EscPosText::wrapped(int columns) const {
    // At least 2, so a double-byte character always fits; with 1, end would never move past start
    // and the loop would never end.
    columns = qMax(columns, 2);
    QList<EscPosText> lines;
    qsizetype start = 0;
    // The do-while means empty text still yields one empty line.
    do {
        qsizetype end = start;
        while (end < bytes_.size()) {
            const int step = characterBytes(end);
            if (end + step - start > columns) break;
            end += step;
        }
        lines.append(EscPosText(bytes_.mid(start, end - start)));
        start = end;
    } while (start < bytes_.size());
    return lines;
}

EscPosText EscPosText::trimmed() const {
    qsizetype begin = 0;
    // Only ASCII spaces count as blanks here; control characters were already turned into them.
    qsizetype end = bytes_.size();
    while (begin < end && isBlank(bytes_[begin])) ++begin;
    while (end > begin && isBlank(bytes_[end - 1])) --end;
    return EscPosText(bytes_.mid(begin, end - begin));
}

EscPosText& EscPosText::operator+=(const EscPosText& other) {
    bytes_ += other.bytes_;
    return *this;
}
