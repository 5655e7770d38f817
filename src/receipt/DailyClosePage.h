#pragma once

#include <QList>

#include "receipt/DailyCloseSlip.h"

class QPagedPaintDevice;

// Paints the slip's lines on a printer's pages at receipt width (at most 72 mm, the print width of
// an 80 mm roll, so a sheet printer gives a narrow column too), going on to a new page where one
// is full. False when the device cannot be painted on or takes no new page.
bool paintDailyCloseSlip(QPagedPaintDevice& device, const QList<SlipLine>& lines);
