/*
 * Sets a tree view up as a flat, read-only report of whole rows with given column widths. It then
 * widens columns so sample texts fit at the view's actual font.
 */
#include "widgets/ReportView.h"

#include <QTreeView>

#include "widgets/ReportListModel.h"

void setUpReportView(QTreeView* view, ReportListModel* model, std::initializer_list<int> widths,
                     bool multipleSelection) {
    view->setModel(model);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(multipleSelection ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    int column = 0;
    // Widths go to columns from 0 in order; columns past the list keep their default width.
    for (int width : widths) view->setColumnWidth(column++, width);
}

void widenMoneyColumns(QTreeView* view, std::initializer_list<int> columns) {
    for (int column : columns) widenColumnFor(view, column, QStringLiteral("999999.99"));
}

void widenColumnFor(QTreeView* view, int column, const QString& sample) {
    // Room for the cell's margins on both sides.
    const int needed = view->fontMetrics().horizontalAdvance(sample) + 3 * view->fontMetrics().averageCharWidth();
    // Only widens the column, so a wider width already set is kept.
    if (view->columnWidth(column) < needed) view->setColumnWidth(column, needed);
}
