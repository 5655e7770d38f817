/*
 * Reads the typed float and counted cash with enteredMoney and sets the expected cash from the
 * float and the day's figures. It takes the difference only when both the count and the expected
 * sum are money.
 */
#include "records/DrawerCount.h"

#include "records/MoneyEntry.h"

DrawerCount DrawerCount::of(const QString& floatText, const QString& countedText,
                            const DailyClose::Figures& figures) {
    DrawerCount drawer;
    QString floatProblem;
    if (const std::optional<QString> cashFloat =
            enteredMoney(floatText, QStringLiteral("备用金"), &floatProblem)) {
        drawer.cashFloat = *cashFloat;
        drawer.expected = DailyClose::expectedCash(*cashFloat, figures);
    }
    QString countedProblem;
    if (const std::optional<QString> counted =
            enteredMoney(countedText, QStringLiteral("实点现金"), &countedProblem))
        drawer.counted = *counted;
    drawer.uncounted = countedText.trimmed().isEmpty();
    if (!drawer.counted.isEmpty() && !drawer.expected.isEmpty())
        drawer.difference = DailyClose::difference(drawer.counted, drawer.expected);
    // The float's problem is kept only when the float was refused. Otherwise the count's problem
    // is kept, and that is empty when the count was accepted.
    drawer.problem = drawer.cashFloat.isEmpty() ? floatProblem : countedProblem;
    return drawer;
}
