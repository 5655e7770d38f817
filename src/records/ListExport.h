#pragma once

#include <QString>

class Platform;
class QWidget;
class ReportListModel;

// The export button of a list window: asks for a file name and writes the list as shown. The
// file name offered: `proposedName`, or today's "…查询结果.xls" when it is empty.
void exportListToSpreadsheet(Platform& platform, QWidget* owner, const ReportListModel& list,
                             const QString& proposedName = QString());
