/*
 * Exports a list window's rows to an .xls file. It refuses an empty list, asks for a file name,
 * adds .xls when the name lacks it and lets mayReplace decide about an existing file. It then
 * writes the header titles and each row's cells with SpreadsheetWriter and reports where the file
 * went.
 */
#include "records/ListExport.h"

#include <QStringList>

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Prompter.h"
#include "records/SavePath.h"
#include "records/SpreadsheetWriter.h"
#include "store/TextRules.h"
#include "widgets/ReportListModel.h"

void exportListToSpreadsheet(Platform& platform, QWidget* owner, const ReportListModel& list,
                             const QString& proposedName) {
    Prompter& prompter = platform.prompter();
    // An empty list is reported at once, and no file dialog opens.
    if (list.rowCount() == 0) {
        prompter.tell(owner, QStringLiteral("没有数据可以导出！"), MessageIcon::None, QStringLiteral("提示："));
        return;
    }
    FileDialogRequest request;
    request.caption = QStringLiteral("导出");
    request.filter = QStringLiteral("*.xls (*.xls)");
    request.proposedName = proposedName.isEmpty()
                               ? shortDateText(platform.clock().now().date()) + QStringLiteral("查询结果.xls")
                               : proposedName;
    const QString chosen = prompter.saveFileName(owner, request);
    // A cancelled dialog, or a file the user would rather keep: nothing written, nothing to say.
    if (chosen.isEmpty()) return;
    QString path = chosen;
    // The suffix check ignores case, so "Report.XLS" is kept as typed while "report" becomes
    // "report.xls".
    if (!path.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive)) path += QStringLiteral(".xls");
    if (!mayReplace(prompter, owner, chosen, path)) return;

    QStringList titles;
    for (int column = 0; column < list.columnCount(); ++column)
        titles << list.headerData(column, Qt::Horizontal).toString();
    SpreadsheetWriter writer;
    // The writer pulls each row's cells from the model by index, in the model's order.
    if (!writer.write(path, titles, list.rowCount(), [&list](int row) { return list.rows().at(row).cells; })) {
        prompter.tell(owner, QStringLiteral("保存失败！错误代码：01"));
        return;
    }
    QString done = QStringLiteral("保存成功！\r\n保存在：") + path;
    // A note is added only when the writer had to shorten at least one cell.
    if (writer.cutCells()) done += QStringLiteral("\r\n注意：超过 32767 个字符的单元格已被截断。");
    prompter.tell(owner, done, MessageIcon::Information, QStringLiteral("提示："));
}
