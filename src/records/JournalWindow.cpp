/*
 * Shows the operation journal in a dialog. The day, kind and user filters fill a Journal::Filter,
 * and showEntries runs it and lists the entries it gets back in a ReportListModel. The check
 * button calls Journal::verify and reports through the platform's prompter the first entry that
 * breaks the chain, or that the whole chain is whole. The day box is enabled only while its check
 * box is ticked, and 全部 in either drop-down means no condition on that field.
 */
#include "records/JournalWindow.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Prompter.h"
#include "store/Accounts.h"
#include "store/Journal.h"
#include "store/TextRules.h"
#include "widgets/AccessibleNames.h"
#include "widgets/DropDownEdit.h"
#include "widgets/Named.h"
#include "widgets/ReportListModel.h"
#include "widgets/ReportView.h"
#include "widgets/ScreenFit.h"

namespace {

// The entry that means no filter. showEntries compares the current text with this exact string, so
// both drop-downs must be filled with the same value.
const QString everything = QStringLiteral("全部");

}  // namespace

JournalWindow::JournalWindow(Platform& platform, Database& db, QWidget* parent)
    : QDialog(parent), platform_(platform), db_(db) {
    setObjectName(QStringLiteral("JournalWindow"));
    setWindowTitle(QStringLiteral("操作日志"));
    resize(900, 560);

    byDay_ = named(new QCheckBox(QStringLiteral("日期："), this), "选择框_按日期");
    byDay_->setChecked(true);
    // Starts on today's date by the platform clock, so a first query with the day ticked lists
    // today's entries.
    day_ = named(new QDateEdit(platform_.clock().now().date(), this), "日期框_日期");
    day_->setCalendarPopup(true);
    day_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    day_->setAccessibleName(QStringLiteral("日期"));
    kind_ = named(new DropDownEdit(false, this), "组合框_类别");
    kind_->replaceItems(QStringList{everything} + Journal::kindTexts());
    user_ = named(new DropDownEdit(true, this), "组合框_用户");
    QStringList users{everything};
    // When the users can't be read, the user drop-down offers only 全部. Otherwise it gets the first
    // cell of each listed row.
    if (const std::optional<ListedRows> known = Accounts(db_).users())
        for (const ListedRow& row : *known) users << row.cells.value(0);
    user_->replaceItems(users);
    auto* kindLabel = new QLabel(QStringLiteral("类别："), this);
    kindLabel->setBuddy(kind_);
    auto* userLabel = new QLabel(QStringLiteral("用户："), this);
    userLabel->setBuddy(user_);
    auto* show = named(new QPushButton(QStringLiteral("查询"), this), "按钮_查询");
    show->setDefault(true);
    auto* check = named(new QPushButton(QStringLiteral("校验"), this), "按钮_校验");
    check->setAutoDefault(false);
    auto* closeButton = named(new QPushButton(QStringLiteral("关闭"), this), "按钮_关闭");
    closeButton->setAutoDefault(false);

    auto* view = named(new QTreeView(this), "超级列表框1");
    rows_ = new ReportListModel({QStringLiteral("序号"), QStringLiteral("时间"), QStringLiteral("收银台"), QStringLiteral("用户"),
                                 QStringLiteral("类别"), QStringLiteral("内容"), QStringLiteral("之前"), QStringLiteral("之后")},
                                view);
    // The eight widths follow the eight header titles in order.
    setUpReportView(view, rows_, {50, 140, 70, 70, 90, 160, 150, 150});
    // A time is read whole, whatever the font.
    widenColumnFor(view, 1, QStringLiteral("2026-12-31 23:59:59"));
    view->setAccessibleName(QStringLiteral("操作日志"));

    auto* filters = new QHBoxLayout;
    filters->addWidget(byDay_);
    filters->addWidget(day_);
    filters->addWidget(kindLabel);
    filters->addWidget(kind_);
    filters->addWidget(userLabel);
    filters->addWidget(user_);
    filters->addWidget(show);
    filters->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(check);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(view, 1);
    layout->addLayout(buttons);

    // Unticking the box greys out the date, and showEntries then leaves the day out of the filter.
    connect(byDay_, &QCheckBox::toggled, day_, &QWidget::setEnabled);
    connect(show, &QPushButton::clicked, this, &JournalWindow::showEntries);
    connect(check, &QPushButton::clicked, this, &JournalWindow::checkChain);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    nameInputsAfterLabels(this);
    fitOnScreen(this);
}

bool JournalWindow::showEntries() {
    Journal::Filter filter;
    // A field left unset drops that condition. An unticked day, or 全部 in a drop-down, therefore
    // lets every entry through on that field.
    if (byDay_->isChecked()) filter.day = day_->date();
    if (kind_->currentText() != everything) filter.kind = kind_->currentText();
    // The user text is trimmed both for the comparison and for the filter, so spaces around a
    // typed name do not count.
    if (user_->currentText().trimmed() != everything) filter.user = user_->currentText().trimmed();
    const std::optional<QList<Journal::Entry>> entries = Journal(db_).entries(filter);
    // Cleared before the result is checked, so a failed query leaves an empty list rather than the
    // rows of the previous query.
    rows_->clear();
    if (!entries) {
        platform_.prompter().tell(this, QStringLiteral("查询失败！"));
        return false;
    }
    QVector<ReportListModel::Row> out;
    // Rows are numbered from 1 in the order entries returns them. The entry id is given to the row
    // beside its eight cells, which follow the header order.
    for (const Journal::Entry& e : *entries)
        out.append({e.id,
                    {QString::number(out.size() + 1), storedDateTimeDisplayText(e.time), e.till, e.user, e.kind, e.what,
                     e.before, e.after}});
    rows_->setRows(std::move(out));
    return true;
}

bool JournalWindow::checkChain() {
    Prompter& prompter = platform_.prompter();
    const std::optional<Journal::Check> check = Journal(db_).verify();
    if (!check) {
        prompter.tell(this, QStringLiteral("查询失败！"));
        return false;
    }
    // An id of 0 in firstBroken is how verify reports that no entry breaks the chain. In that case
    // the count of entries checked is shown as a pass.
    if (check->firstBroken.id == 0) {
        prompter.tell(this, QStringLiteral("校验通过：操作日志共 %1 条，没有被改动或删除的记录。").arg(check->entries),
                      MessageIcon::Information);
        return true;
    }
    const Journal::Entry& broken = check->firstBroken;
    // Names the first failing entry by id, time, kind and content. It could either have been
    // changed or follow an entry that was removed.
    prompter.tell(this,
                  QStringLiteral("校验失败：ID 为 %1 的记录（%2，%3，%4）与日志链不符。这条记录被改动过，"
                                 "或者它前面的记录被删除了。")
                      .arg(broken.id)
                      .arg(storedDateTimeDisplayText(broken.time), broken.kind, broken.what),
                  MessageIcon::Warning);
    return false;
}
