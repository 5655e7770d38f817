#pragma once

#include <QString>

#include "store/DailyClose.h"

// The drawer as the user typed it, the float and the cash counted, against the day's figures.
struct DrawerCount {
    QString cashFloat;      // money text; empty when the float is not money
    QString expected;       // float + the day's cash; empty without a float
    QString counted;        // money text; empty when not counted or not money
    QString difference;     // counted − expected; empty without both
    bool uncounted = true;  // the counted field is blank
    // What is wrong with the first field that is not money (a blank count included), in Chinese.
    QString problem;

    static DrawerCount of(const QString& floatText, const QString& countedText,
                          const DailyClose::Figures& figures);

    // Enough to close the day.
    bool complete() const { return !cashFloat.isEmpty() && !counted.isEmpty(); }
    // Enough to print or export: a drawer may be shown before it is counted.
    bool showable() const { return !cashFloat.isEmpty() && (uncounted || !counted.isEmpty()); }
};
