#pragma once

#include <QByteArray>

#include "receipt/ReceiptContent.h"
#include "store/LogoSettings.h"
#include "store/PrintOptions.h"

class QImage;

// The till's thermal receipt printer, as far as the receipt's bytes depend on it.
struct EscPosOptions {
    // 58 mm paper: 384 dots, 32 columns; 80 mm: 576 dots, 48 columns (203 dpi, 12 × 24 font).
    // Any width from 80 up counts as 80 mm, anything narrower as 58 mm.
    int paperWidthMm = 58;
    // Cut the paper after the receipt (printers with a cutter).
    bool cut = true;
};

// The receipt as ESC/POS bytes for a thermal printer: the same texts in the same order as the
// paper layout, in columns counted by display width, GB18030 (GBK) text in Chinese mode, the logo
// as a dithered raster image, then a feed and, when asked, a cut.
// Print offset and paper margin (0.1 mm, as on the painted receipt) together move the text right
// by whole columns of 1.5 mm, rounded, and the logo by dots; the text keeps at least half the
// paper's columns. Texts wider than their place wrap between characters.
// Pure: no I/O, no printer needed.
QByteArray escPosReceipt(const ReceiptContent& content, const PrintOptions& options,
                         const EscPosOptions& printer, const QImage& logo, const LogoGeometry& geometry);
