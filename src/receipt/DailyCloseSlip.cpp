/*
 * Builds the daily close slip as a list of SlipLine entries, then turns that list into ESC/POS
 * bytes. The same list can also go to paintDailyCloseSlip for sheet printers. dailyCloseSlip fixes
 * the order and decides which optional sections appear. escPosDailyCloseSlip walks the lines once,
 * picks a command sequence by kind, and ends with a feed and an optional cut. Text is measured and
 * wrapped by EscPosText in printer columns.
 */
#include "receipt/DailyCloseSlip.h"

#include <initializer_list>

#include "receipt/EscPosReceipt.h"
#include "receipt/EscPosText.h"

namespace {

constexpr char ESC = 0x1B;
constexpr char FS = 0x1C;
constexpr char GS = 0x1D;
// Lines fed after the last text so it clears the cutter or the tear bar.
constexpr char feedLines = 4;

// Copies an exact count of bytes, so a 0 inside a command such as GS ! 0 is kept rather than
// ending the string.
QByteArray command(std::initializer_list<char> bytes) {
    return QByteArray(bytes.begin(), static_cast<qsizetype>(bytes.size()));
}

SlipLine labelled(const QString& label, const QString& value) {
    return {SlipLine::Kind::Labelled, label, value};
}
SlipLine heading(const QString& text) {
    return {SlipLine::Kind::Heading, text, {}};
}
SlipLine separator() {
    return {SlipLine::Kind::Separator, {}, {}};
}

// The value against the right edge of `width` columns, after the label; apart when they do not fit.
void writeLabelled(QByteArray& out, const SlipLine& line, int width) {
    const EscPosText label(line.label);
    const EscPosText value(line.value);
    const auto put = [&out](const EscPosText& text) {
        // Trailing blanks are dropped, so padded or empty pieces do not print spaces; an empty
        // piece still gives a line feed.
        QByteArray bytes = text.bytes();
        while (bytes.endsWith(' ')) bytes.chop(1);
        out += bytes + '\n';
    };
    // Label and value must be parted by at least one blank. Example: at 32 columns, a 10-column
    // label and an 8-column value fit (10 + 1 + 8 = 19), with 32 − 10 − 8 = 14 spaces between
    // them.
    if (label.columns() + 1 + value.columns() <= width) {
        put(label + EscPosText::spaces(width - label.columns() - value.columns()) + value);
        return;
    }
    for (const EscPosText& piece : label.wrapped(width)) put(piece);
    // An empty value adds no blank line after the wrapped label.
    if (value.isEmpty()) return;
    for (const EscPosText& piece : value.wrapped(width))
        put(EscPosText::spaces(width - piece.columns()) + piece);
}

}  // namespace

QList<SlipLine> dailyCloseSlip(const DailyCloseSlipContent& content) {
    const DailyClose::Figures& figures = content.figures;
    QList<SlipLine> lines;
    // The shop name is trimmed, and it only becomes a title when something is left.
    if (!content.shopName.trimmed().isEmpty())
        lines.append({SlipLine::Kind::Title, content.shopName.trimmed(), {}});
    lines.append({SlipLine::Kind::Title, QStringLiteral("日结单"), {}});
    lines << separator()
          << labelled(QStringLiteral("日期："), content.day.toString(QStringLiteral("yyyy-MM-dd")))
          << labelled(QStringLiteral("收银台："), content.till)
          << labelled(QStringLiteral("收银员："), content.cashier) << separator()
          << labelled(QStringLiteral("销售笔数："), QString::number(figures.sales))
          << labelled(QStringLiteral("退货笔数："), QString::number(figures.returns))
          << labelled(QStringLiteral("折前金额："), figures.beforeDiscount)
          << labelled(QStringLiteral("折扣："), figures.discounts)
          << labelled(QStringLiteral("实收："), figures.charged)
          << labelled(QStringLiteral("退款："), figures.refunds)
          << labelled(QStringLiteral("净收入："), figures.net);
    // A section and its heading appear only when there are totals for it.
    if (!figures.byMethod.isEmpty()) {
        lines << separator() << heading(QStringLiteral("按付款方式"));
        for (const DailyClose::MethodTotal& method : figures.byMethod)
            lines << labelled(method.method, method.amount);
    }
    if (!figures.byCashier.isEmpty()) {
        lines << separator() << heading(QStringLiteral("按收银员"));
        for (const DailyClose::CashierTotal& cashier : figures.byCashier)
            lines << labelled(QStringLiteral("%1 销售%2 退货%3")
                                  .arg(cashier.cashier)
                                  .arg(cashier.sales)
                                  .arg(cashier.returns),
                              cashier.net);
    }
    lines << separator() << labelled(QStringLiteral("备用金："), content.cashFloat)
          << labelled(QStringLiteral("应有现金："), content.expected);
    // The counted and difference lines are left out together when nothing was counted.
    if (!content.counted.isEmpty())
        lines << labelled(QStringLiteral("实点现金："), content.counted)
              << labelled(QStringLiteral("差额："), content.difference);
    lines << separator();
    // An open day shows a status line in place of the closer and closing time.
    if (content.closedBy.isEmpty()) {
        lines << labelled(QStringLiteral("状态："), QStringLiteral("未结账"));
    } else {
        lines << labelled(QStringLiteral("结账人："), content.closedBy)
              << labelled(QStringLiteral("结账时间："), content.closedAt);
    }
    return lines;
}

QByteArray escPosDailyCloseSlip(const QList<SlipLine>& lines, const EscPosOptions& printer) {
    // Paper widths from 80 mm up get 48 columns; anything narrower, such as 76 mm, gets 32.
    const int width = printer.paperWidthMm >= 80 ? 48 : 32;
    // Printer reset (ESC @), then Chinese character mode (FS &), before any text.
    QByteArray out = command({ESC, '@', FS, '&'});
    for (const SlipLine& line : lines) {
        switch (line.kind) {
            case SlipLine::Kind::Title:
                // Twice as wide and high, bold, centred.
                for (const EscPosText& piece : EscPosText(line.label).wrapped(width / 2)) {
                    // The padding is sent before the size command, so it prints at normal width.
                    // Example: at 32 columns, a 6-column piece prints 12 columns wide, so (32 −
                    // 12) / 2 = 10 spaces precede it.
                    out += QByteArray((width - 2 * piece.columns()) / 2, ' ');
                    out += command({GS, '!', 0x11, ESC, 'E', 1}) + piece.bytes() +
                           command({GS, '!', 0, ESC, 'E', 0}) + '\n';
                }
                break;
            case SlipLine::Kind::Separator:
                out += QByteArray(width, '-') + '\n';
                break;
            case SlipLine::Kind::Heading:
                for (const EscPosText& piece : EscPosText(line.label).wrapped(width))
                    out += command({ESC, 'E', 1}) + piece.bytes() + command({ESC, 'E', 0}) + '\n';
                break;
            case SlipLine::Kind::Labelled:
                writeLabelled(out, line, width);
                break;
        }
    }
    out += command({ESC, 'd', feedLines});
    // GS V 1 is the partial cut.
    if (printer.cut) out += command({GS, 'V', 1});
    return out;
}
