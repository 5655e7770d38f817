/*
 * Builds receipt numbers as a prefix plus a seven-digit counter and keeps the number box in step
 * with them. The prefix is the shop's custom text in CustomPrefixMode and otherwise the current
 * date as yyMMdd. Because the counter is always the last seven characters, the next number is a
 * stored number's counter plus one. show() records what the class itself put in the box, which
 * lets numberForThisSale tell a formed number from a typed one. mode_ starts at 0, which forms
 * date prefixes until readNumberFormatMode has read the setting.
 */
#include "counter/ReceiptNumbering.h"

#include <QLineEdit>

#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "store/NumberRules.h"
#include "store/ReceiptNumbers.h"
#include "store/ShopSettings.h"

namespace {

constexpr int counterDigits = 7;

const QString queryFailed = QStringLiteral("查询失败！");

// Only the last seven characters of a number are its counter; the prefix may be anything.
qint64 counterOf(const QString& number) {
    // "AB0000042" gives counter 42, whatever the prefix is.
    return wholeNumberOf(number.right(counterDigits));
}

}  // namespace

ReceiptNumbering::ReceiptNumbering(Database& db, Prompter& prompter, Clock& clock, QLineEdit& box,
                                   QObject* parent)
    : QObject(parent), db_(db), prompter_(prompter), clock_(clock), box_(box) {}

void ReceiptNumbering::readNumberFormatMode() {
    const std::optional<QString> mode = ShopSettings(db_).read(ShopSetting::NumberFormatMode);
    if (!mode) {
        prompter_.tell(box_.window(), queryFailed);
        return;
    }
    // The stored setting is text; it is read as a whole number and compared with the Mode values.
    mode_ = static_cast<int>(wholeNumberOf(*mode));
}

// A failed read is reported to the cashier and gives an empty prefix, so the number is the counter
// alone.
QString ReceiptNumbering::customPrefix() { return shownIfFailed(ShopSettings(db_).read(ShopSetting::CustomPrefix)); }

QString ReceiptNumbering::datePrefix(const QDateTime& moment) {
    return moment.date().toString(QStringLiteral("yyMMdd"));
}

QString ReceiptNumbering::lastReceiptNumber() { return shownIfFailed(ReceiptNumbers(db_).lastReceiptNumber()); }

QString ReceiptNumbering::shownIfFailed(const std::optional<QString>& read) {
    if (!read) prompter_.tell(box_.window(), queryFailed);
    return read.value_or(QString());
}

QString ReceiptNumbering::counterText(qint64 counter) {
    QString text = numberText(static_cast<double>(counter));
    // Counters shorter than seven digits are padded with zeros: 42 becomes "0000042".
    if (text.size() < counterDigits) text.prepend(QString(counterDigits - text.size(), QLatin1Char('0')));
    return text;
}

// Every mode but the custom prefix shows the date, so a damaged setting still numbers onwards.
QString ReceiptNumbering::currentPrefix() {
    return mode_ == CustomPrefixMode ? customPrefix() : datePrefix(clock_.now());
}

void ReceiptNumbering::show(const QString& prefix, const QString& counter) {
    formedPrefix_ = prefix;
    formed_ = prefix + counter;
    box_.setText(formed_);
}

void ReceiptNumbering::initialReceiptNumber() {
    const QString prefix = currentPrefix();
    show(prefix, counterText(counterOf(lastReceiptNumber()) + 1));
}

QString ReceiptNumbering::numberForThisSale() {
    const QString number = box_.text();
    // A number the cashier typed, or any number in custom-prefix mode, goes out unchanged.
    if (number != formed_ || mode_ == CustomPrefixMode) return number;
    const QString today = datePrefix(clock_.now());
    // A number formed under an earlier date keeps its counter (the text after the old prefix) and
    // takes today's prefix.
    if (formedPrefix_ != today) show(today, number.mid(formedPrefix_.size()));
    return box_.text();
}

bool ReceiptNumbering::claim(const QString& number, const QString& saleKey) {
    const std::optional<QString> claimed = ReceiptNumbers(db_).claim(
        saleKey, number, [this](const QString& taken) -> QString { return currentPrefix() + counterText(counterOf(taken) + 1); });
    if (!claimed) return false;
    if (*claimed != number) {
        // The prefix is everything before the last seven characters, matching how counterOf reads
        // the counter.
        const QString prefix = claimed->left(claimed->size() - counterDigits);
        // Going through show() records the claimed number as formed, so numberForThisSale still
        // treats it as the program's own.
        show(prefix, claimed->mid(prefix.size()));
    }
    return true;
}

void ReceiptNumbering::advanceReceiptNumber(const QString& used) {
    const QString prefix = currentPrefix();
    show(prefix, counterText(counterOf(used) + 1));
}

void ReceiptNumbering::restart(const QString& prefix) {
    // The counter restarts at 0000001 under the given prefix.
    show(prefix, counterText(1));
}
