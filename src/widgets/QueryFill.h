#pragma once

#include <optional>

#include "store/ListedRows.h"

class Prompter;
class QWidget;
class ReportListModel;
class DropDownEdit;

// Fills a list with rows from a store operation: column 0 is the row number from 1, then the
// row's cells; each row carries its record's ID. No rows (the query failed) shows "查询失败！"
// and leaves the list empty.
bool fillListFromRows(ReportListModel& list, const std::optional<ListedRows>& rows, Prompter& prompter,
                      QWidget* owner = nullptr);

// Fills a drop-down list with one cell of each row, optionally with the row's ID as each item's value.
bool fillComboFromRows(DropDownEdit& combo, const std::optional<ListedRows>& rows, int cell, bool withId,
                       Prompter& prompter, QWidget* owner = nullptr);
