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
        Other,        // a known command that does not change the receipt's look (ESC t, FS !, ...)
    };
    Kind kind = Kind::Other;
    int value = 0;
    QSize size;
    // The index in EscPosDocument::lines of the line this command came in.
    int line = 0;
    QByteArray bytes;
};

struct EscPosLine {
    QString text;         // as printed, blanks kept, the line feed dropped
    int leadingDots = 0;  // width of the blanks before the first visible character
    int widthDots = 0;    // width of the whole line, blanks included
    bool large = false;   // some character printed wider or taller than normal
    bool bold = false;    // some visible character printed bold
};

struct EscPosImage {
    QSize size;  // width (whole bytes × 8) × height, in dots
    QRect ink;   // bounding box of the black dots; empty for a white picture
    int inkDots = 0;
    int bands = 0;  // GS v 0 commands it came in, one after another with the same width
    int tallestBand = 0;
    int line = 0;    // the index of the text line that follows it
    QImage picture;  // Format_Mono, index 1 black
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
int escPosColumns(QStringView text);

// The bytes read back; never fails, a misread byte goes into `problems`.
EscPosDocument decodeEscPos(const QByteArray& bytes);
