#include "receipt/EscPosReceipt.h"

#include <QImage>
#include <initializer_list>

#include "receipt/EscPosText.h"
#include "receipt/RasterImage.h"
#include "receipt/ReceiptLayout.h"

namespace {

// A GS v 0 band never holds more than this many rows: under 2 KB even on 80 mm paper.
constexpr int logoBandRows = 24;
// Lines fed after the last text so it clears the cutter or the tear bar.
constexpr int feedLines = 4;
// One column of the 12 × 24 font is 1.5 mm: 15 units of 0.1 mm.
constexpr int unitsPerColumn = 15;

constexpr char ESC = 0x1B;
constexpr char FS = 0x1C;
constexpr char GS = 0x1D;

QByteArray command(std::initializer_list<char> bytes) {
    return QByteArray(bytes.begin(), static_cast<qsizetype>(bytes.size()));
}

const QByteArray initialise = command({ESC, '@'});
const QByteArray chineseMode = command({FS, '&'});
// Double width and height (GS !), bold (ESC E), and back.
const QByteArray titleOn = command({GS, '!', 0x11, ESC, 'E', 1});
const QByteArray titleOff = command({GS, '!', 0, ESC, 'E', 0});
const QByteArray feed = command({ESC, 'd', feedLines});
const QByteArray partialCut = command({GS, 'V', 1});

struct Paper {
    int dots;
    int columns;
};

Paper paperOf(const EscPosOptions& printer) {
    return printer.paperWidthMm >= 80 ? Paper{576, 48} : Paper{384, 32};
}

// 0.1 mm units as dots of a 203 dpi head (8 dots a millimetre), rounded; never negative.
int unitsToDots(qint64 units) {
    return static_cast<int>(qBound(qint64(0), (units * 8 + 5) / 10, qint64(1) << 20));
}

// A sale line's columns: the name's width when it shares the line with the numbers, and where
// each number column ends (quantity, unit price when printed, amount), from the text's left edge.
struct SaleColumns {
    int nameWidth;
    QList<int> ends;
};

SaleColumns saleColumns(int width, bool wide, bool unitPrice) {
    // Room for the usual quantities and money amounts; longer ones push to the left.
    const int amount = wide ? 10 : (unitPrice ? 8 : 9);
    const int quantity = unitPrice ? (wide ? 6 : 4) : (wide ? 8 : 6);
    if (!unitPrice) {
        const int quantityEnd = width - amount - 1;
        return {quantityEnd - quantity - 1, {quantityEnd, width}};
    }
    const int price = wide ? 9 : 7;
    const int priceEnd = width - amount - 1;
    const int quantityEnd = priceEnd - price - 1;
    return {quantityEnd - quantity - 1, {quantityEnd, priceEnd, width}};
}

// Writes the receipt's lines, each moved right by `indent` columns and at most `width` wide.
class ReceiptWriter {
public:
    ReceiptWriter(QByteArray& out, int indent, int width) : out_(out), indent_(indent), width_(width) {}

    int width() const { return width_; }

    // One line, without the blanks at its end.
    void line(const EscPosText& text) {
        QByteArray bytes = text.bytes();
        while (bytes.endsWith(' ')) bytes.chop(1);
        if (!bytes.isEmpty()) out_ += QByteArray(indent_, ' ') + bytes;
        out_ += '\n';
    }

    void wrapped(const EscPosText& text) {
        for (const EscPosText& piece : text.wrapped(width_)) line(piece);
    }

    void separator() { line(EscPosText(QString(width_, QLatin1Char('-')))); }

    // Each line of the name centred, twice as wide and high, in bold.
    void title(const EscPosText& name) {
        if (name.isEmpty()) return;
        for (const EscPosText& piece : name.wrapped(width_ / 2)) {
            out_ += QByteArray(indent_ + (width_ - 2 * piece.columns()) / 2, ' ');
            out_ += titleOn + piece.bytes() + titleOff + '\n';
        }
    }

    // The label at the left and the value against the right edge; on lines of their own when
    // they do not fit together.
    void labelled(const QString& label, const QString& value) {
        const EscPosText left(label);
        const EscPosText right(value);
        if (left.columns() + 1 + right.columns() <= width_) {
            line(left + EscPosText::spaces(width_ - left.columns() - right.columns()) + right);
            return;
        }
        wrapped(left);
        for (const EscPosText& piece : right.wrapped(width_))
            line(EscPosText::spaces(width_ - piece.columns()) + piece);
    }

    // The name, then the numbers each ending at its column's edge. The name shares their line
    // when it fits before them; else it takes lines of its own and the numbers follow.
    void saleRow(const EscPosText& name, const QList<EscPosText>& numbers, const SaleColumns& columns) {
        const QList<int>& ends = columns.ends;
        QList<int> starts(numbers.size());
        int limit = width_ + 1;
        for (qsizetype i = numbers.size() - 1; i >= 0; --i) {
            const int end = qMin(ends[i], limit - 1);
            starts[i] = end - numbers[i].columns();
            limit = starts[i];
        }
        if (limit < 0) {
            // Numbers too long for one line: each on its own, against the right edge.
            wrapped(name);
            for (const EscPosText& number : numbers) {
                if (number.isEmpty()) continue;
                for (const EscPosText& piece : number.wrapped(width_))
                    line(EscPosText::spaces(width_ - piece.columns()) + piece);
            }
            return;
        }
        EscPosText row;
        if (name.isEmpty() || (name.columns() <= columns.nameWidth && name.columns() < limit))
            row = name;
        else
            wrapped(name);
        for (qsizetype i = 0; i < numbers.size(); ++i)
            row += EscPosText::spaces(starts[i] - row.columns()) + numbers[i];
        line(row);
    }

private:
    QByteArray& out_;
    int indent_;
    int width_;
};

RasterImage logoImage(const QImage& logo, const LogoGeometry& geometry, const PrintOptions& options,
                      const Paper& paper) {
    int width = unitsToDots(geometry.width);
    int height = unitsToDots(geometry.height);
    if (width == 0 || height == 0) return {};
    // Never wider than the paper, nor taller than two paper widths; the shape is kept.
    if (width > paper.dots) {
        height = static_cast<int>(qMax<qint64>(1, qint64(height) * paper.dots / width));
        width = paper.dots;
    }
    const int tallest = 2 * paper.dots;
    if (height > tallest) {
        width = static_cast<int>(qMax<qint64>(1, qint64(width) * tallest / height));
        height = tallest;
    }
    const qint64 leftUnits = qint64(options.printOffset) + options.paperMargin + geometry.offset;
    const int left = qMin(unitsToDots(leftUnits), paper.dots - width);
    return RasterImage::fromPicture(logo, QSize(width, height), left);
}

}  // namespace

QByteArray escPosReceipt(const ReceiptContent& content, const PrintOptions& options,
                         const EscPosOptions& printer, const QImage& logo, const LogoGeometry& geometry) {
    const Paper paper = paperOf(printer);
    const bool wide = paper.columns > 32;
    const bool unitPrice = options.printUnitPrice;
    const qint64 shiftUnits =
        qBound(qint64(0), qint64(options.printOffset) + options.paperMargin, qint64(1) << 20);
    const int indent =
        qMin(static_cast<int>((shiftUnits + unitsPerColumn / 2) / unitsPerColumn), paper.columns / 2);

    QByteArray out;
    out.reserve(4096 + 80 * content.lines.size());
    out += initialise;
    out += chineseMode;
    if (options.printLogo && !logo.isNull())
        out += logoImage(logo, geometry, options, paper).rasterCommands(logoBandRows);

    ReceiptWriter w(out, indent, paper.columns - indent);
    w.title(EscPosText(content.shopName).trimmed());
    w.separator();
    w.wrapped(EscPosText(QString(QStringLiteral("单号：") + content.receiptNumber)));
    w.wrapped(EscPosText(QString(QStringLiteral("时间：") + content.time)));
    w.separator();

    const SaleColumns columns = saleColumns(w.width(), wide, unitPrice);
    auto numbers = [unitPrice](const QString& quantity, const QString& price, const QString& amount) {
        return unitPrice ? QList<EscPosText>{EscPosText(quantity), EscPosText(price), EscPosText(amount)}
                         : QList<EscPosText>{EscPosText(quantity), EscPosText(amount)};
    };
    w.saleRow(EscPosText(u"名称"),
              numbers(QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额")), columns);
    for (const ReceiptLine& line : content.lines)
        w.saleRow(EscPosText(line.name), numbers(line.quantity, line.unitPrice, line.amount), columns);
    w.separator();

    w.labelled(QStringLiteral("合计数量:"), content.totalQuantity);
    w.labelled(QStringLiteral("总额:"), content.totalAmount);
    w.labelled(QStringLiteral("折后总额:"), content.discountedTotal);
    w.labelled(QStringLiteral("实收现金:"), content.received);
    w.labelled(QStringLiteral("找零:"), content.change);
    w.labelled(QStringLiteral("收银员:"), content.cashier);
    QString payment = content.paymentMethod;
    qsizetype blanks = 0;
    while (blanks < payment.size() && payment.at(blanks).isSpace()) ++blanks;
    w.labelled(QStringLiteral("付款方式:"), payment.mid(blanks));
    w.separator();

    QStringList note = content.note.isEmpty() ? QStringList() : noteLines(content.note);
    if (!note.isEmpty() && note.last().isEmpty()) note.removeLast();
    for (const QString& noteLine : note) w.wrapped(EscPosText(noteLine));

    out += feed;
    if (printer.cut) out += partialCut;
    return out;
}
