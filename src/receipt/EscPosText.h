#pragma once

#include <QByteArray>
#include <QList>
#include <QStringView>
#include <utility>

// A text as a receipt printer in Chinese mode prints it: GBK bytes (GB18030 writes every GBK
// character with the same bytes). An ASCII byte takes one column of the 12 × 24 font, a
// double-byte character two, so the width in columns is the byte count.
// Anything without a double-byte code (emoji, rare characters that GB18030 only reaches with four
// bytes, private-use characters) becomes '?'; zero-width marks and joiners are dropped; control
// characters become spaces, so no name or note can smuggle a command to the printer.
class EscPosText {
public:
    EscPosText() = default;
    explicit EscPosText(QStringView text);

    static EscPosText spaces(int columns);

    int columns() const { return static_cast<int>(bytes_.size()); }
    bool isEmpty() const { return bytes_.isEmpty(); }
    const QByteArray& bytes() const { return bytes_; }

    // The longest start that fits in `columns`; never half a character.
    EscPosText left(int columns) const;
    // Lines of at most `columns` (at least one double-byte character each), cut between
    // characters; an empty text gives one empty line.
    QList<EscPosText> wrapped(int columns) const;
    // Without blanks at either end.
    EscPosText trimmed() const;

    EscPosText& operator+=(const EscPosText& other);
    friend EscPosText operator+(EscPosText a, const EscPosText& b) { return a += b; }

private:
    explicit EscPosText(QByteArray bytes) : bytes_(std::move(bytes)) {}
    // 2 at the lead byte of a double-byte character, else 1.
    int characterBytes(qsizetype at) const;

    QByteArray bytes_;
};
