#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include "store/DailyClose.h"

struct EscPosOptions;

// The daily close as the dialog shows it, and as it is printed (日结单) and exported.
struct DailyCloseSlipContent {
    QString shopName;
    QDate day;
    QString till;     // as shown: a name or "全部"
    QString cashier;  // as shown: a name or "全部"
    DailyClose::Figures figures;
    QString cashFloat;  // money texts
    QString expected;
    QString counted;     // empty while the drawer is not counted
    QString difference;  // empty while the drawer is not counted
    QString closedBy;    // empty while the day is open
    QString closedAt;    // stored date-time text
};

// One line of the slip: a title, a dashed rule, a heading, or a label with its value at the right.
struct SlipLine {
    enum class Kind { Title, Separator, Heading, Labelled };
    Kind kind = Kind::Labelled;
    QString label;
    QString value;
};

// The slip's lines, top to bottom. Pure.
QList<SlipLine> dailyCloseSlip(const DailyCloseSlipContent& content);

// The lines as ESC/POS bytes for the till's thermal printer: GB18030 text in Chinese mode, titles
// twice as large, values against the right edge (on a line of their own when the label leaves no
// room), then a feed and, when the printer cuts, a cut. Pure.
QByteArray escPosDailyCloseSlip(const QList<SlipLine>& lines, const EscPosOptions& printer);
