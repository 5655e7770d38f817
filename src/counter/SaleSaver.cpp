/*
 * Stores the sale on screen. saveSale first checks that there are lines and a receipt number, and
 * that any split parts add up to the discounted total. When records are kept, it claims the number
 * through ReceiptNumbering under this sale's key, then hands the receipt, its payments and its
 * lines to SalesBook. Only when that store succeeds does it renew the key, drop the split, advance
 * the number and clear the lines. claimNumber uses the same claim and key before printing, so a
 * printed sale and its later save ask for the number as one sale.
 */
#include "counter/SaleSaver.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUuid>

#include "counter/MainWindowUi.h"
#include "counter/ReceiptNumbering.h"
#include "counter/SaleLines.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "store/Database.h"
#include "store/NumberRules.h"
#include "store/SalesBook.h"
#include "store/StoreProblem.h"

// key_ is made here and kept until a sale is stored, so every claim and store attempt for the sale
// on screen passes the same key.
SaleSaver::SaleSaver(Database& db, Prompter& prompter, Clock& clock, const MainWindowUi& ui, SaleLines& lines,
                     ReceiptNumbering& numbering, std::function<bool()> saveSalesRecords, QObject* parent)
    : QObject(parent),
      db_(db),
      prompter_(prompter),
      clock_(clock),
      ui_(ui),
      lines_(lines),
      numbering_(numbering),
      saveSalesRecords_(std::move(saveSalesRecords)),
      key_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

// A lost server gets its own message ahead of whatever problem the database reports.
QString SaleSaver::failureText() const {
    if (db_.serverLost()) return QStringLiteral("无法连接数据库服务器，本单未保存，请检查网络后重试。");
    return failureMessage(QStringLiteral("添加失败！"), db_.problem());
}

bool SaleSaver::claim(const QString& number) {
    if (numbering_.claim(number, key_)) return true;
    prompter_.tell(ui_.receiptNumber->window(), failureText());
    return false;
}

bool SaleSaver::claimNumber() {
    // With no records kept, or nothing on the list, there is nothing to claim, and true lets
    // printing go ahead.
    if (!saveSalesRecords_() || lines_.lineCount() == 0) return true;
    const QString number = numbering_.numberForThisSale();
    // An empty number is refused when the sale is saved.
    return number.isEmpty() || claim(number);
}

bool SaleSaver::saveSale() {
    QWidget* owner = ui_.receiptNumber->window();
    if (lines_.lineCount() == 0) {
        prompter_.tell(owner, QStringLiteral("没有可以保存的数据！"));
        return false;
    }
    const QString number = numbering_.numberForThisSale();
    if (number.isEmpty()) {
        prompter_.tell(owner, QStringLiteral("单号不能为空！"));
        return false;
    }
    // Both sides are compared as formatted money text after rounding to cents: parts 30.1 and 20
    // give 50.1, which shows as "50.10" and must equal the due text exactly.
    if (isSplit()) {
        double parts = 0;
        for (const SalesBook::Payment& part : split_) parts += numberOf(part.amount);
        const QString due = formatMoneyText(lines_.sumSaleColumn(SaleLines::Discounted));
        if (formatMoneyText(numberText(round2(parts))) != due) {
            prompter_.tell(owner, QStringLiteral("分开付款的各部分与应收的 %1 元不符，请重新分开付款。").arg(due));
            return false;
        }
    }
    if (saveSalesRecords_()) {
        if (!claim(number)) return false;
        // What is stored and advanced is the number as it reads after the claim, not the one
        // checked above.
        const QString claimed = numbering_.numberForThisSale();
        if (!storeSale(claimed)) {
            // The sale stays on screen, so nothing is lost while the cause is mended.
            prompter_.tell(owner, failureText());
            return false;
        }
        // The key, split and number change only after a successful store. A failed attempt can
        // then be retried as the same sale.
        key_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
        split_.clear();
        numbering_.advanceReceiptNumber(claimed);
    } else {
        // Without records, the number still moves on and the list is cleared, so the next sale
        // gets a fresh number.
        numbering_.advanceReceiptNumber(number);
    }
    lines_.clearSale();
    return true;
}

bool SaleSaver::storeSale(const QString& number) {
    const QString note = ui_.notes->toPlainText();
    // The blanks keep both note columns storable when the shop has no note.
    SalesBook::Sale sale{number,
                         clock_.now(),
                         lines_.sumSaleColumn(SaleLines::Quantity),
                         formatMoneyText(lines_.sumSaleColumn(SaleLines::Amount)),
                         ui_.cashier->text(),
                         note + QLatin1Char(' '),
                         {},
                         key_,
                         {},
                         till_};
    // A plain sale is paid whole by the one method on screen: what was charged after discount.
    const QString method = ui_.payment->text().trimmed();
    // Split parts are stored as entered. Otherwise there is one payment of the discounted total,
    // and a blank method is stored as 未填写.
    if (isSplit())
        sale.payments = split_;
    else
        sale.payments.append({method.isEmpty() ? QStringLiteral("未填写") : method,
                              formatMoneyText(lines_.sumSaleColumn(SaleLines::Discounted))});
    // Each line's note has the blank in front, while the receipt's note has it at the end; an
    // empty note gives a single space in both.
    const QString lineNote = QLatin1Char(' ') + note;
    sale.lines.reserve(lines_.lineCount());
    for (int row = 0; row < lines_.lineCount(); ++row) {
        sale.lines.append({lines_.cell(row, SaleLines::Name), lines_.cell(row, SaleLines::Quantity),
                           lines_.cell(row, SaleLines::UnitPrice), lines_.cell(row, SaleLines::Amount),
                           lines_.cell(row, SaleLines::Discounted), lineNote});
    }
    // The outcome of the store decides everything saveSale does next.
    return SalesBook(db_).storeSale(sale);
}
