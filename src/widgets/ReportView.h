#pragma once

#include <initializer_list>

class QString;
class QTreeView;
class ReportListModel;

// A report-style list over the model: whole rows selected, no editing, fixed column widths.
void setUpReportView(QTreeView* view, ReportListModel* model, std::initializer_list<int> widths,
                     bool multipleSelection = false);

// Widens a column so that a text like the sample shows whole at the list's font; never narrows it.
void widenColumnFor(QTreeView* view, int column, const QString& sample);

// Widens the money columns for an amount up to 999999.99 at the list's font, which may be larger
// than the font the widths were chosen for.
void widenMoneyColumns(QTreeView* view, std::initializer_list<int> columns);
