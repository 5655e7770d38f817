#pragma once

#include <QByteArray>

#include "devices/SendResult.h"
#include "platform/ReceiptPrinterSettings.h"

// The cash drawer hanging on the receipt printer's drawer-kick connector, opened by a pulse the
// printer gives when told (ESC p). Synchronous and bounded as ReceiptPrinter.
class CashDrawer {
public:
    explicit CashDrawer(ReceiptPrinterSettings settings);

    // ESC p m t1 t2 for the drawer's pin: 100 ms on, 500 ms off; empty when there is no drawer.
    // A receipt may carry it at its end to open the drawer in the same job.
    static QByteArray kick(ReceiptPrinterSettings::Drawer drawer);

    // Pulses the drawer; with no drawer (drawer=off) sends nothing and succeeds. Failure, with
    // the reason, when the printer cannot be reached: nothing else changes.
    SendResult open() const;

private:
    ReceiptPrinterSettings settings_;
};
