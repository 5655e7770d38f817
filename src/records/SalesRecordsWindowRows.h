#pragma once

#include <QVector>

#include "widgets/ReportListModel.h"

class SaleListing;

// The rows of the sales records list: row number, receipt number, sale time for display,
// quantity, amount, cashier, note, and the receipt's ID; an eighth cell, not shown, holds what
// was charged after discount (the amount for a sale stored before payments were kept). Kept lean per row, since a search may
// list a few hundred thousand receipts.
QVector<ReportListModel::Row> salesRecordRows(SaleListing& sales);

// The sum of the numbers of one column of the rows, in double precision.
double columnSum(const QVector<ReportListModel::Row>& rows, int column);
