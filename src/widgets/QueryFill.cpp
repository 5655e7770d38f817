/*
 * Puts the rows of a store query into a report list or a drop-down. A missing result means the
 * query failed: the control is emptied and the user is told "查询失败！".
 */
#include "widgets/QueryFill.h"

#include "platform/Prompter.h"
#include "widgets/DropDownEdit.h"
#include "widgets/ReportListModel.h"

bool fillListFromRows(ReportListModel& list, const std::optional<ListedRows>& rows, Prompter& prompter,
                      QWidget* owner) {
    // Cleared before checking, so a failed query leaves no stale rows behind.
    list.clear();
    if (!rows) {
        prompter.tell(owner, QStringLiteral("查询失败！"));
        return false;
    }
    QVector<ReportListModel::Row> out;
    out.reserve(rows->size());
    for (const ListedRow& row : *rows) {
        QStringList cells;
        cells.reserve(row.cells.size() + 1);
        // Numbered from the rows already added: the third row gets "3".
        cells << QString::number(out.size() + 1) << row.cells;
        out.append({row.id, std::move(cells)});
    }
    list.setRows(std::move(out));
    return true;
}

bool fillComboFromRows(DropDownEdit& combo, const std::optional<ListedRows>& rows, int cell, bool withId,
                       Prompter& prompter, QWidget* owner) {
    if (!rows) {
        // Empty lists are passed, so the drop-down is emptied while an editable one keeps its
        // typed text.
        combo.replaceItems({});
        prompter.tell(owner, QStringLiteral("查询失败！"));
        return false;
    }
    QStringList texts;
    QList<QVariant> ids;
    for (const ListedRow& row : *rows) {
        // value() gives an empty text when a row has fewer cells than cell.
        texts << row.cells.value(cell);
        // A null value is added even without IDs, so texts and values stay the same length and
        // match by index.
        ids << (withId ? QVariant(row.id) : QVariant());
    }
    combo.replaceItems(texts, ids);
    return true;
}
