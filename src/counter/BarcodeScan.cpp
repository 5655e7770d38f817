#include "counter/BarcodeScan.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "counter/MainWindowUi.h"
#include "counter/ProductTypeAhead.h"
#include "counter/SaleLines.h"
#include "platform/Prompter.h"
#include "store/Catalogue.h"
#include "store/Database.h"
#include "store/StoreProblem.h"

namespace {

// People type a digit every 80 ms or slower; scanners send one every few milliseconds.
constexpr qint64 burstGapMs = 40;
constexpr qsizetype longestCode = 14;

bool isDigitKey(const QKeyEvent* key) {
    return key->text().size() == 1 && key->text().at(0).isDigit() && key->text().at(0).unicode() < 128;
}

bool isEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

}  // namespace

BarcodeScan::BarcodeScan(Database& db, Prompter& prompter, const MainWindowUi& ui, ProductTypeAhead& typeAhead,
                         SaleLines& lines, QObject* parent)
    : QObject(parent), db_(db), prompter_(prompter), ui_(ui), typeAhead_(typeAhead), lines_(lines) {
    ui_.name->installEventFilter(this);
}

bool BarcodeScan::checkDigitValid(const QString& code) {
    if (code.size() != 8 && code.size() != 12 && code.size() != 13) return true;
    // From the right, not counting the check digit: weights 3, 1, 3, …
    int sum = 0;
    for (qsizetype i = code.size() - 2, weight = 3; i >= 0; --i, weight = 4 - weight) sum += code.at(i).digitValue() * weight;
    return (10 - sum % 10) % 10 == code.back().digitValue();
}

void BarcodeScan::digitArrived(const QString& digits) {
    // A digit long after the last one starts a new burst; so does one into a box with other text.
    const bool continues = !burst_.isEmpty() && sinceLastDigit_.isValid() && sinceLastDigit_.elapsed() <= burstGapMs;
    if (!continues) {
        burst_.clear();
        steady_ = true;
    }
    burst_ += digits;
    sinceLastDigit_.start();
}

bool BarcodeScan::isScan() const {
    return steady_ && burst_.size() >= 2 && burst_.size() <= longestCode && sinceLastDigit_.isValid() &&
           sinceLastDigit_.elapsed() <= burstGapMs * 3;
}

bool BarcodeScan::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Enter is a window shortcut (add the line); a scan's Enter is taken here instead.
        auto* key = static_cast<QKeyEvent*>(event);
        if (isEnter(key) && isScan()) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isDigitKey(key)) {
            digitArrived(key->text());
        } else if (isEnter(key) && isScan()) {
            const QString code = burst_;
            burst_.clear();
            addScanned(code);
            return true;
        } else if (!key->text().isEmpty() || key->key() == Qt::Key_Backspace) {
            // Anything else typed in between: not a scan.
            burst_.clear();
            steady_ = false;
        }
        break;
    }
    case QEvent::InputMethod: {
        // An input method that commits the digits itself must not hide them from the burst.
        const QString committed = static_cast<QInputMethodEvent*>(event)->commitString();
        bool digits = !committed.isEmpty();
        for (const QChar c : committed) digits = digits && c.isDigit() && c.unicode() < 128;
        if (digits)
            digitArrived(committed);
        else if (!committed.isEmpty())
            burst_.clear();
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void BarcodeScan::addScanned(const QString& code) {
    QWidget* owner = ui_.name->window();
    const auto nothingAdded = [this](const QString& message) {
        ui_.name->clear();
        ui_.price->setText(QStringLiteral("0.00"));
        prompter_.tell(ui_.name->window(), message, MessageIcon::Warning, QStringLiteral("提示"));
        ui_.name->setFocus();
    };
    if (!checkDigitValid(code)) return nothingAdded(QStringLiteral("条码校验错误：%1").arg(code));
    std::optional<Product> found;
    Catalogue catalogue(db_);
    if (!catalogue.findByBarcode(code, found) || (!found && !catalogue.findLastStartingWith(code, found))) {
        prompter_.tell(owner, failureMessage(QStringLiteral("查询失败！"), db_.problem()));
        return;
    }
    if (!found) return nothingAdded(QStringLiteral("没有找到条码为 %1 的商品").arg(code));
    // The product is the shop's own: the line never stores it again as a new one.
    typeAhead_.markPicked();
    ui_.name->setText(found->name);
    ui_.price->setText(found->price);
    if (ui_.quantity->text().isEmpty()) ui_.quantity->setText(QStringLiteral("1"));
    lines_.addSaleLine();
    ui_.name->setFocus();
}
