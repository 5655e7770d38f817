#include "records/MoneyEntry.h"

#include <QRegularExpression>

#include "store/NumberRules.h"

std::optional<QString> enteredMoney(const QString& text, const QString& field, QString* problem) {
    // A Chinese input method may give full-width digits and point.
    const QString typed = text.normalized(QString::NormalizationForm_KC).trimmed();
    const auto refuse = [&](const QString& why) -> std::optional<QString> {
        if (problem) *problem = why.arg(field);
        return std::nullopt;
    };
    if (typed.isEmpty()) return refuse(QStringLiteral("请输入%1！"));
    // Ten digits of yuan: more than any drawer holds, and far from overflowing when added in cents.
    static const QRegularExpression money(QStringLiteral("^-?([0-9]{1,10}(\\.[0-9]*)?|\\.[0-9]+)$"));
    if (!money.match(typed).hasMatch()) return refuse(QStringLiteral("%1必须是数字！"));
    if (typed.startsWith(QLatin1Char('-')) && numberOf(typed) != 0)
        return refuse(QStringLiteral("%1不能是负数！"));
    const QString digits = typed.startsWith(QLatin1Char('-')) ? typed.mid(1) : typed;
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const QString cents = point < 0 ? QString() : digits.mid(point + 1);
    if (cents.size() > 2) return refuse(QStringLiteral("%1最多只能有两位小数！"));
    // "12." is 12.00, ".5" is 0.50, "007" is 7.00.
    return QString::number(digits.left(point < 0 ? digits.size() : point).toLongLong()) + QLatin1Char('.') +
           cents.leftJustified(2, QLatin1Char('0'));
}
