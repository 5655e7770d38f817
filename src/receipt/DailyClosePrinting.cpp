/*
 * Turns a daily close slip into printed output, either on the till's receipt printer or as a page
 * on a sheet printer. print reads the receipt printer settings each time. An ESC/POS printer gets
 * the bytes from escPosDailyCloseSlip. Otherwise the default printer, or one the user picks in a
 * dialog, gets a job that paintDailyCloseSlip fills. The choosingPrinter_ flag is held from
 * opening that dialog until its callback runs.
 */
#include "receipt/DailyClosePrinting.h"

#include <QPointer>
#include <QWidget>

#include "devices/ReceiptPrinter.h"
#include "platform/OffTheWindow.h"
#include "platform/Platform.h"
#include "platform/Printing.h"
#include "platform/Prompter.h"
#include "platform/TillSettings.h"
#include "receipt/DailyClosePage.h"
#include "receipt/EscPosReceipt.h"

// Parented to owner, so this object goes away with the window; owner_ is also the parent of every
// message and dialog.
DailyClosePrinting::DailyClosePrinting(Platform& platform, QString dataDirectory, QWidget* owner)
    : QObject(owner), platform_(platform), dataDirectory_(std::move(dataDirectory)), owner_(owner) {}

void DailyClosePrinting::print(const QList<SlipLine>& lines, const QString& title) {
    // A call while the printer dialog is open is dropped, so one dialog never leads to two jobs.
    if (choosingPrinter_) return;
    // Read afresh each time: the printer dialog of the counter may have changed it.
    const ReceiptPrinterSettings receiptPrinter = TillSettings(dataDirectory_).receiptPrinter();
    if (receiptPrinter.kind == ReceiptPrinterSettings::Kind::EscPos) {
        printOnReceiptPrinter(receiptPrinter, lines);
        return;
    }
    Printing& printing = platform_.printing();
    const QString printer = printing.defaultPrinter();
    if (!printer.isEmpty()) {
        printPage(printer, lines, title);
        return;
    }
    const std::optional<QStringList> printers = printing.printerNames();
    // A failed printer query and an empty printer list give the same message.
    if (!printers || printers->isEmpty()) {
        platform_.prompter().tell(owner_, QStringLiteral("打印失败！没有可用的打印机，请先安装打印机。"),
                                  MessageIcon::Warning);
        return;
    }
    choosingPrinter_ = true;
    QPointer<DailyClosePrinting> self(this);
    // self becomes null if this object is destroyed before the dialog answers, so the callback
    // then touches nothing; lines and title are captured by value.
    printing.choosePrinter(owner_, [self, lines, title](const QString& chosen) {
        if (!self) return;
        self->choosingPrinter_ = false;
        // An empty name means the dialog was cancelled.
        if (!chosen.isEmpty()) self->printPage(chosen, lines, title);
    });
}

bool DailyClosePrinting::printOnReceiptPrinter(const ReceiptPrinterSettings& printer,
                                               const QList<SlipLine>& lines) {
    const QByteArray bytes = escPosDailyCloseSlip(lines, EscPosOptions{printer.paperWidth, printer.cut});
    const SendResult sent =
        callOffTheWindow<SendResult>([printer, bytes] { return ReceiptPrinter(printer).send(bytes); });
    if (!sent.ok)
        platform_.prompter().tell(owner_, QStringLiteral("日结单打印失败！") + sent.problem,
                                  MessageIcon::Warning);
    return sent.ok;
}

bool DailyClosePrinting::printPage(const QString& printer, const QList<SlipLine>& lines,
                                   const QString& title) {
    Prompter& prompter = platform_.prompter();
    std::unique_ptr<PrintJob> job = platform_.printing().startJob(printer, title);
    if (!job) {
        prompter.tell(owner_, QStringLiteral("打印失败！无法在打印机“%1”上开始打印。").arg(printer),
                      MessageIcon::Warning);
        return false;
    }
    // submit is only tried once painting succeeded; both failures share one message.
    if (!paintDailyCloseSlip(job->device(), lines) || !job->submit()) {
        prompter.tell(owner_, QStringLiteral("打印失败！打印机“%1”没有接受日结单。").arg(printer),
                      MessageIcon::Warning);
        return false;
    }
    return true;
}
