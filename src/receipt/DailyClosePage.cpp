#include "receipt/DailyClosePage.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include "receipt/ReceiptPainter.h"

namespace {

// In 0.1 mm.
constexpr double widest = 720;
constexpr double margin = 20;
constexpr double rowGap = 8;

QFont slipFont(const QPaintDevice& device, double points, bool bold) {
    QFont font;
    font.setFamilies(receiptFontFamilies(ReceiptSurface::Paper));
    font.setStyleHint(QFont::Serif);
    // The painter draws in 0.1 mm: sized in those units, the font comes out at its point size.
    font.setPointSizeF(points * 254.0 / device.logicalDpiY());
    font.setBold(bold);
    return font;
}

}  // namespace

bool paintDailyCloseSlip(QPagedPaintDevice& device, const QList<SlipLine>& lines) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    const double pixelsPerUnit = device.logicalDpiY() / 254.0;
    painter.scale(pixelsPerUnit, pixelsPerUnit);
    const double pageHeight = device.height() / pixelsPerUnit;
    const double right = qMin(device.width() / pixelsPerUnit, widest) - margin;
    const QFont title = slipFont(device, 12, true);
    const QFont heading = slipFont(device, 9, true);
    const QFont body = slipFont(device, 9, false);
    // A 0.3 mm dashed pen: a hairline dotted one comes out solid on a thermal head.
    QPen dashed(Qt::black);
    dashed.setWidthF(3);
    dashed.setDashPattern({1.5, 1.5});
    dashed.setCapStyle(Qt::FlatCap);

    double y = margin;
    // Room for `height` more on this page, else the next one.
    const auto roomFor = [&](double height) {
        if (y + height <= pageHeight - margin || y <= margin) return true;
        if (!device.newPage()) return false;
        y = margin;
        return true;
    };
    const auto text = [&](const QFont& font, const QString& words, Qt::Alignment alignment) {
        // Measured on the device at the size set in 0.1 mm: the measures are in 0.1 mm.
        const double height = QFontMetricsF(font, &device).height();
        if (!roomFor(height)) return false;
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(margin, y, right - margin, height), (alignment | Qt::AlignVCenter).toInt(),
                         words);
        y += height + rowGap;
        return true;
    };
    for (const SlipLine& line : lines) {
        bool ok = true;
        switch (line.kind) {
            case SlipLine::Kind::Title:
                ok = text(title, line.label, Qt::AlignHCenter);
                break;
            case SlipLine::Kind::Heading:
                ok = text(heading, line.label, Qt::AlignLeft);
                break;
            case SlipLine::Kind::Separator:
                ok = roomFor(2 * rowGap);
                if (!ok) break;
                painter.setPen(dashed);
                painter.drawLine(QPointF(margin, y + rowGap / 2), QPointF(right, y + rowGap / 2));
                y += 2 * rowGap;
                break;
            case SlipLine::Kind::Labelled: {
                const QFontMetricsF metrics(body, &device);
                const double room = right - margin;
                // A label too long to share its line with the value takes a line of its own.
                if (metrics.horizontalAdvance(line.label + QStringLiteral("  ") + line.value) > room) {
                    ok = text(body, metrics.elidedText(line.label, Qt::ElideRight, room), Qt::AlignLeft) &&
                         text(body, line.value, Qt::AlignRight);
                    break;
                }
                const double height = metrics.height();
                ok = roomFor(height);
                if (!ok) break;
                painter.setFont(body);
                painter.setPen(Qt::black);
                const QRectF row(margin, y, right - margin, height);
                painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, line.label);
                painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter, line.value);
                y += height + rowGap;
                break;
            }
        }
        if (!ok) {
            painter.end();
            return false;
        }
    }
    return painter.end();
}
