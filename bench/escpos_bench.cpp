// Building the ESC/POS bytes of a 100-line receipt with the sample 430 × 430 logo.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "receipt/EscPosReceipt.h"
#include "store/SampleLogo.h"

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    ReceiptContent content;
    content.shopName = QStringLiteral("科瓦内便利店");
    content.receiptNumber = QStringLiteral("1612110000001");
    content.time = QStringLiteral("2026-12-11  09:30:05");
    for (int i = 0; i < 100; ++i)
        content.lines.append({QStringLiteral("商品%1号 Cola").arg(i), QString::number(i % 9 + 1),
                              QStringLiteral("12.50"), QStringLiteral("%1.50").arg(i * 3)});
    content.totalQuantity = QStringLiteral("500");
    content.totalAmount = content.discountedTotal = content.received = QStringLiteral("14850.00");
    content.change = QStringLiteral("0.00");
    content.cashier = QStringLiteral("admin");
    content.paymentMethod = QStringLiteral("现金");
    content.note = QStringLiteral(
        "1.所购商品7日内凭购物小票调换\r\n2.所调换商品不能影响二次销售\r\n3.客服电话：400-800-8800");
    // The logo is decoded once, outside the timed loop, so each run measures only the byte
    // building.
    const QImage logo = QImage::fromData(sampleLogoJpeg());
    if (logo.isNull()) {
        std::fprintf(stderr, "the sample logo did not decode\n");
        return 1;
    }
    PrintOptions options;
    options.printLogo = true;
    // The blank database's logo: 12 mm in, 20 × 20 mm.
    const LogoGeometry geometry{120, 200, 200};

    // Both paper widths use the same content, options, logo and geometry; only the width changes.
    for (const int paper : {58, 80}) {
        EscPosOptions printer;
        printer.paperWidthMm = paper;
        std::vector<double> times;
        qsizetype size = 0;
        // 31 runs, so the median printed is index 15. size keeps the length from the last run, and
        // every run builds from identical input.
        for (int run = 0; run < 31; ++run) {
            QElapsedTimer t;
            t.start();
            // Only the length of the built bytes is kept; the array itself is dropped on every
            // run.
            size = escPosReceipt(content, options, printer, logo, geometry).size();
            times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        }
        std::sort(times.begin(), times.end());
        std::printf(
            "ESC/POS bytes of a 100-line receipt with a 430 x 430 logo, %d mm: median %.2f ms, %lld bytes "
            "(goal < 5 ms)\n",
            paper, times[times.size() / 2], static_cast<long long>(size));
    }
    return 0;
}
