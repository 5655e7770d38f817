#pragma once

#include <QStringList>
#include <QVector>

#include "receipt/DailyCloseSlip.h"
#include "widgets/ReportListModel.h"

// The daily close as list rows: the dialog's lists of takings by payment method and by cashier,
// and the workbook it exports (category, item, value, and each cashier's sales and returns).
class DailyCloseRows {
public:
    static QStringList methodTitles();
    static QVector<ReportListModel::Row> byMethod(const DailyClose::Figures& figures);
    static QStringList cashierTitles();
    static QVector<ReportListModel::Row> byCashier(const DailyClose::Figures& figures);

    static QStringList workbookTitles();
    static QVector<ReportListModel::Row> workbook(const DailyCloseSlipContent& close);
};
