/*
 * Produces the receipt for the sale that content_ returns, either on the till's ESC/POS printer or
 * through the print system. It then offers a reprint and finally calls the caller's save function.
 * Each print reads the logo's geometry and, when enabled, its picture from the database afresh
 * into logo_ and logoPicture_, which the preview uses too. A failed print goes through
 * printFailed, which lets the user decide whether the sale is still saved.
 */
#include "receipt/ReceiptOutput.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPointer>

#include <QImage>

#include "devices/ReceiptPrinter.h"
#include "platform/OffTheWindow.h"
#include "platform/Platform.h"
#include "platform/TillSettings.h"
#include "platform/Printing.h"
#include "platform/Prompter.h"
#include "receipt/EscPosReceipt.h"
#include "receipt/PreviewWindow.h"
#include "receipt/ReceiptLayout.h"
#include "receipt/ReceiptPainter.h"

namespace {

const QString doneTitle = QStringLiteral("提示:");

}  // namespace

ReceiptOutput::ReceiptOutput(Platform& platform, Database& db, const PrintOptions& options, QWidget* owner,
                             std::function<ReceiptContent()> content, QString dataDirectory)
    : QObject(owner),
      platform_(platform),
      db_(db),
      options_(options),
      owner_(owner),
      content_(std::move(content)),
      dataDirectory_(std::move(dataDirectory)) {}

void ReceiptOutput::printAndSaveSale(std::function<bool()> save) {
    // A second request while the asynchronous printer choice is open is ignored.
    if (choosingPrinter_) return;
    if (content_().lines.isEmpty()) {
        platform_.prompter().tell(owner_, QStringLiteral("没有可以打印的数据！"));
        return;
    }
    // Read afresh for every receipt: the printer dialog may have changed it.
    const ReceiptPrinterSettings receiptPrinter = TillSettings(dataDirectory_).receiptPrinter();
    if (receiptPrinter.kind == ReceiptPrinterSettings::Kind::EscPos) {
        printAndAskAgain([this, receiptPrinter] { return printOnReceiptPrinter(receiptPrinter); }, save);
        return;
    }
    Printing& printing = platform_.printing();
    const QString printer = printing.defaultPrinter();
    if (!printer.isEmpty()) {
        printAndAskAgain([this, printer] { return printReceipt(printer); }, save);
        return;
    }
    // The dialog only when there is a printer to choose: "print to file" gives no receipt.
    const std::optional<QStringList> printers = printing.printerNames();
    if (!printers || printers->isEmpty()) {
        printFailed(save);
        return;
    }
    choosingPrinter_ = true;
    // The choice arrives later; the guarded pointer makes the callback do nothing if this object
    // is gone by then.
    QPointer<ReceiptOutput> self(this);
    printing.choosePrinter(owner_, [self, save](const QString& chosen) {
        if (!self) return;
        self->choosingPrinter_ = false;
        // An empty choice means no printer was taken and goes to printFailed. The print itself
        // checks self again, and a vanished object counts as a failed print.
        if (chosen.isEmpty())
            self->printFailed(save);
        else
            self->printAndAskAgain([self, chosen] { return self && self->printReceipt(chosen); }, save);
    });
}

// Repeats printing while the user asks for another copy; save runs once, after the last successful
// print. A failure in any round, a reprint included, leaves the loop through printFailed.
void ReceiptOutput::printAndAskAgain(const std::function<bool()>& printOnce, const std::function<bool()>& save) {
    Prompter& prompter = platform_.prompter();
    for (;;) {
        if (!printOnce()) {
            printFailed(save);
            return;
        }
        if (options_.showPrintDone) prompter.tell(owner_, QStringLiteral("打印完毕"), MessageIcon::None, doneTitle);
        if (!options_.askPrintAgain ||
            !prompter.confirm(owner_, QStringLiteral("打印完毕,是否再次打印！"), MessageIcon::None, doneTitle))
            break;
    }
    if (save) save();
}

void ReceiptOutput::printFailed(const std::function<bool()>& save) {
    // With no save function the sale counts as already saved, and the user is only told.
    if (!save) {
        platform_.prompter().tell(owner_, QStringLiteral("打印失败！本单已保存。"), MessageIcon::Warning);
        return;
    }
    if (platform_.prompter().confirm(owner_, QStringLiteral("打印失败！是否仍然保存本单？"), MessageIcon::Warning))
        save();
}

// Values that cannot be read leave logo_ and logoPicture_ as they were; the picture is read only
// when the logo will print.
void ReceiptOutput::readLogo(bool printLogo) {
    Prompter& prompter = platform_.prompter();
    if (const std::optional<LogoGeometry> geometry = readLogoGeometry(db_, prompter, owner_)) logo_ = *geometry;
    if (!printLogo) return;
    if (const std::optional<QByteArray> picture = loadLogoPicture(db_, prompter, owner_)) logoPicture_ = *picture;
}

bool ReceiptOutput::printOnReceiptPrinter(const ReceiptPrinterSettings& printer) {
    // Reset first, so an unreadable geometry leaves the default-constructed one rather than an
    // older reading.
    logo_ = LogoGeometry{};
    readLogo(options_.printLogo);
    // fromData gives a null image for empty or undecodable bytes, and that image goes on as the
    // receipt's logo.
    const QImage logo = options_.printLogo ? QImage::fromData(logoPicture_) : QImage();
    const QByteArray bytes =
        escPosReceipt(content_(), options_, EscPosOptions{printer.paperWidth, printer.cut}, logo, logo_);
    const SendResult sent =
        callOffTheWindow<SendResult>([printer, bytes] { return ReceiptPrinter(printer).send(bytes); });
    // Out of paper, cover open, out of reach: said first, then the usual question whether to save.
    if (!sent.ok) platform_.prompter().tell(owner_, sent.problem, MessageIcon::Warning);
    return sent.ok;
}

bool ReceiptOutput::printReceipt(const QString& printer) {
    // Each receipt reads the logo's place afresh; one that cannot be read prints none.
    logo_ = LogoGeometry{};
    readLogo(options_.printLogo);
    const ReceiptContent content = content_();

    std::unique_ptr<PrintJob> job =
        platform_.printing().startJob(printer, QStringLiteral("小票 ") + content.receiptNumber);
    if (!job) return false;
    QPagedPaintDevice& device = job->device();
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // Layout units are 0.1 mm, 254 to the inch; at 300 dpi one unit is about 1.18 pixels.
    const double pixelsPerUnit = device.logicalDpiY() / 254.0;
    ReceiptPainter receipt(painter, ReceiptSurface::Paper, pixelsPerUnit);
    // Page length in layout units: an A4 page 3508 pixels high at 300 dpi gives 2970, that is 297
    // mm.
    receipt.setPaging(static_cast<int>(device.height() / pixelsPerUnit), [&device] { return device.newPage(); });
    receipt.setLogo(logoPicture_);
    receipt.paint(layoutReceipt(content, options_, logo_, ReceiptSurface::Paper, receipt.noteLineAdvance()),
                  options_.paperMargin);
    // A painter that fails to finish means the job is never submitted and the print counts as
    // failed.
    if (!painter.end()) return false;
    return job->submit();
}

PreviewWindow* ReceiptOutput::openPreview() {
    const ReceiptContent content = content_();
    if (content.lines.isEmpty()) {
        platform_.prompter().tell(owner_, QStringLiteral("没有可以预览的数据！"));
        return nullptr;
    }
    readLogo(options_.printLogo);
    auto* preview = new PreviewWindow(content, options_, logo_, logoPicture_, owner_);
    // open returns at once and the window deletes itself when closed, so the returned pointer is
    // good only while it is open.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->open();
    return preview;
}
