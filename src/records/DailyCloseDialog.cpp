/*
 * Builds the daily close dialog: a row of choices (day, till, cashier), a box of seven figures, a
 * list by payment method and a list by cashier, a drawer box and the buttons. refresh first runs
 * readFigures, which asks DailyClose for the scope's figures, then asks it for any stored close,
 * and hands over to showClose. showClose either shows a stored close read-only or keeps the drawer
 * fields editable, and recompute derives expected cash and difference from them. closeDay re-reads
 * the figures, checks the drawer with DrawerCount, asks for confirmation, records the close and
 * refreshes. Printing and export both go through shownClose. The flags showingClosed_ and
 * floatTyped_ carry state between these calls.
 */
#include "records/DailyCloseDialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Prompter.h"
#include "platform/TillSettings.h"
#include "receipt/DailyClosePrinting.h"
#include "receipt/DailyCloseSlip.h"
#include "records/DailyCloseRows.h"
#include "records/DrawerCount.h"
#include "records/ListExport.h"
#include "store/Accounts.h"
#include "store/ConfigReaders.h"
#include "store/ShopSettings.h"
#include "store/TextRules.h"
#include "widgets/AccessibleNames.h"
#include "widgets/Named.h"
#include "widgets/ReportListModel.h"
#include "widgets/ReportView.h"
#include "widgets/ScreenFit.h"

namespace {

// The "all" entry carries empty data, so an empty till or cashier in the scope means every till or
// every cashier.
const QString everyone = QStringLiteral("全部");
const QString title = QStringLiteral("日结");

QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// A figure's value: right-aligned so the amounts line up.
QLabel* valueLabel(const char* name, QWidget* parent) {
    auto* label = named(new QLabel(parent), name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for ten characters, so amounts with up to seven whole digits fit without the
    // layout moving.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("0000000.00")));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Turns the empty "all" value back into its label for the confirmation text.
QString scopeName(const QString& name) {
    return name.isEmpty() ? everyone : name;
}

}  // namespace

DailyCloseDialog::DailyCloseDialog(Platform& platform, Database& db, const CurrentUser& user,
                                   QString dataDirectory, QWidget* parent)
    : QDialog(parent),
      platform_(platform),
      db_(db),
      user_(user),
      thisTill_(TillSettings(dataDirectory).tillName()) {
    setObjectName(QStringLiteral("DailyCloseDialog"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    resize(640, 560);
    // dataDirectory is moved only here, after the initialiser list has already read the till name
    // from it.
    printing_ = new DailyClosePrinting(platform_, std::move(dataDirectory), this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buildChoices());
    layout->addWidget(buildFigures());
    auto* lists = new QHBoxLayout;
    // The method list is built first and the cashier list second. They share the width in a 2:3
    // ratio, set when each is added.
    for (const bool byMethod : {true, false}) {
        auto* view = named(new QTreeView(this), byMethod ? "列表框_付款方式" : "列表框_收银员");
        auto* model = new ReportListModel(
            byMethod ? DailyCloseRows::methodTitles() : DailyCloseRows::cashierTitles(), view);
        for (int column = 1; column < model->columnCount(); ++column)
            model->setAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        if (byMethod) {
            setUpReportView(view, model, {110, 90});
            methods_ = model;
        } else {
            setUpReportView(view, model, {90, 70, 70, 80});
            cashiers_ = model;
        }
        view->setMinimumHeight(110);
        // In both lists the last column is the amount column.
        widenMoneyColumns(view, {model->columnCount() - 1});
        view->setAccessibleName(byMethod ? QStringLiteral("按付款方式") : QStringLiteral("按收银员"));
        lists->addWidget(view, byMethod ? 2 : 3);
    }
    layout->addLayout(lists, 1);
    layout->addWidget(buildDrawer());
    layout->addLayout(buildButtons());

    // The combos are filled and read once before their change signals are connected below, so this
    // first fill does not set off extra refreshes.
    fillTills();
    fillCashiers();
    refresh();
    // The till list depends on the day, so it is refilled before the figures are read again.
    connect(day_, &QDateEdit::dateChanged, this, [this] {
        fillTills();
        refresh();
    });
    for (QComboBox* choice : {till_, cashier_})
        connect(choice, qOverload<int>(&QComboBox::currentIndexChanged), this, &DailyCloseDialog::refresh);
    // Once the user types a float, showClose stops putting the last stored float over it.
    connect(float_, &QLineEdit::textEdited, this, [this] {
        floatTyped_ = true;
        recompute();
    });
    // textEdited fires only on user edits and not on setText, so the values showClose writes do
    // not set off a recompute.
    connect(counted_, &QLineEdit::textEdited, this, &DailyCloseDialog::recompute);
    nameInputsAfterLabels(this);
    fitOnScreen(this);
}

QLayout* DailyCloseDialog::buildChoices() {
    day_ = named(new QDateEdit(platform_.clock().now().date(), this), "日期框_日结日期");
    day_->setCalendarPopup(true);
    day_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    till_ = named(new QComboBox(this), "组合框_收银台");
    cashier_ = named(new QComboBox(this), "组合框_收银员");
    for (QComboBox* choice : {till_, cashier_}) {
        choice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        choice->setMinimumContentsLength(4);
    }
    auto* query = named(new QPushButton(QStringLiteral("查询"), this), "按钮_查询");
    // Turned off so Enter does not run the query from the date or money fields.
    query->setAutoDefault(false);
    // Unlike a change of till or cashier, the query button also reloads the till list, which may
    // have changed since the dialog opened.
    connect(query, &QPushButton::clicked, this, [this] {
        fillTills();
        refresh();
    });
    auto* row = new QHBoxLayout;
    row->addWidget(buddyLabel(QStringLiteral("日期："), day_, this));
    row->addWidget(day_);
    row->addWidget(buddyLabel(QStringLiteral("收银台："), till_, this));
    row->addWidget(till_);
    row->addWidget(buddyLabel(QStringLiteral("收银员："), cashier_, this));
    row->addWidget(cashier_);
    row->addWidget(query);
    row->addStretch();
    return row;
}

QWidget* DailyCloseDialog::buildFigures() {
    // names and captions are parallel arrays, and their seven entries match the loop bound and the
    // text order in readFigures.
    static const char* const names[] = {"标签_销售笔数", "标签_退货笔数", "标签_折前金额", "标签_折扣金额",
                                        "标签_实收金额", "标签_退款金额", "标签_净收入"};
    static const char* const captions[] = {"销售笔数：", "退货笔数：", "折前金额：", "折扣：",
                                           "实收：",     "退款：",     "净收入："};
    auto* box = new QGroupBox(QStringLiteral("营业额"), this);
    auto* grid = new QGridLayout(box);
    for (int i = 0; i < 7; ++i) {
        QLabel* value = valueLabel(names[i], box);
        figureLabels_.append(value);
        // Counts in the first row; then amounts, before discount beside discounts and so on.
        const int row = i / 2;
        const int column = (i % 2) * 3;
        grid->addWidget(buddyLabel(QString::fromUtf8(captions[i]), value, box), row, column);
        grid->addWidget(value, row, column + 1);
    }
    // The last figure, net income, is shown in bold.
    QFont bold = figureLabels_.last()->font();
    bold.setBold(true);
    figureLabels_.last()->setFont(bold);
    grid->setColumnMinimumWidth(2, 24);
    grid->setColumnStretch(5, 1);
    return box;
}

QWidget* DailyCloseDialog::buildDrawer() {
    auto* box = new QGroupBox(QStringLiteral("钱箱"), this);
    float_ = named(new QLineEdit(box), "编辑框_备用金");
    counted_ = named(new QLineEdit(box), "编辑框_实点现金");
    for (QLineEdit* money : {float_, counted_}) {
        money->setAlignment(Qt::AlignRight);
        money->setMaxLength(20);
        money->setPlaceholderText(QStringLiteral("0.00"));
    }
    expected_ = valueLabel("标签_应有现金", box);
    difference_ = valueLabel("标签_差额", box);
    hint_ = named(new QLabel(box), "标签_提示");
    hint_->setStyleSheet(QStringLiteral("color: #b00000"));
    status_ = named(new QLabel(box), "标签_结账状态");
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* grid = new QGridLayout(box);
    grid->addWidget(buddyLabel(QStringLiteral("备用金："), float_, box), 0, 0);
    grid->addWidget(float_, 0, 1);
    grid->addWidget(buddyLabel(QStringLiteral("应有现金："), expected_, box), 0, 3);
    grid->addWidget(expected_, 0, 4);
    grid->addWidget(buddyLabel(QStringLiteral("实点现金："), counted_, box), 1, 0);
    grid->addWidget(counted_, 1, 1);
    grid->addWidget(buddyLabel(QStringLiteral("差额："), difference_, box), 1, 3);
    grid->addWidget(difference_, 1, 4);
    // The hint and status lines span all six grid columns below the fields.
    grid->addWidget(hint_, 2, 0, 1, 6);
    grid->addWidget(status_, 3, 0, 1, 6);
    grid->setColumnMinimumWidth(2, 24);
    grid->setColumnStretch(5, 1);
    return box;
}

QLayout* DailyCloseDialog::buildButtons() {
    closeButton_ = named(new QPushButton(QStringLiteral("结账"), this), "按钮_结账");
    auto* print = named(new QPushButton(QStringLiteral("打印"), this), "按钮_打印");
    auto* exportButton = named(new QPushButton(QStringLiteral("导出表"), this), "按钮_导出表");
    auto* closeWindow = named(new QPushButton(QStringLiteral("关闭"), this), "按钮_关闭");
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* button : {closeButton_, print, exportButton, closeWindow}) {
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    connect(closeButton_, &QPushButton::clicked, this, &DailyCloseDialog::closeDay);
    connect(print, &QPushButton::clicked, this, &DailyCloseDialog::printSlip);
    connect(exportButton, &QPushButton::clicked, this, &DailyCloseDialog::exportSheet);
    connect(closeWindow, &QPushButton::clicked, this, &QDialog::close);
    return row;
}

void DailyCloseDialog::fillTills() {
    // Keeps the user's till across refills. On the first fill the combo is empty, so this till is
    // preselected.
    const QString chosen = till_->count() > 0 ? till_->currentData().toString() : thisTill_;
    DailyClose close(db_);
    const std::optional<QStringList> tills = close.tills(day_->date());
    // A failed read is reported, but the list is still built so this till can be chosen.
    if (!tills) platform_.prompter().tell(this, close.problem(), MessageIcon::Warning, title);
    QStringList names = tills.value_or(QStringList());
    // This till is always offered, even on a day it has no sales, so the fallback below always has
    // an entry to find.
    if (!names.contains(thisTill_)) names.append(thisTill_);
    // Blocks currentIndexChanged while the list is rebuilt. The caller refreshes afterwards.
    const QSignalBlocker quiet(till_);
    till_->clear();
    till_->addItem(everyone, QString());
    for (const QString& name : std::as_const(names)) till_->addItem(name, name);
    const int index = till_->findData(chosen);
    till_->setCurrentIndex(index >= 0 ? index : till_->findData(thisTill_));
}

void DailyCloseDialog::fillCashiers() {
    const QSignalBlocker quiet(cashier_);
    cashier_->clear();
    // A cashier counts their own takings only.
    if (!user_.isAdministrator()) {
        cashier_->addItem(user_.name, user_.name);
        cashier_->setEnabled(false);
        return;
    }
    // After "all", each user's first cell is added once; findData skips duplicates. A failed read
    // leaves only "all".
    cashier_->addItem(everyone, QString());
    const std::optional<ListedRows> users = Accounts(db_).users();
    if (!users)
        platform_.prompter().tell(this, QStringLiteral("查询失败！无法读取收银员。"), MessageIcon::Warning,
                                  title);
    for (const ListedRow& user : users.value_or(ListedRows()))
        if (cashier_->findData(user.cells.value(0)) < 0)
            cashier_->addItem(user.cells.value(0), user.cells.value(0));
}

DailyClose::Scope DailyCloseDialog::scope() const {
    return {day_->date(), till_->currentData().toString(), cashier_->currentData().toString()};
}

// figures_ is cleared to nullopt on failure. The labels are then blanked and the lists get empty
// rows, while the typed float and count are kept.
bool DailyCloseDialog::readFigures() {
    DailyClose close(db_);
    figures_ = close.figures(scope());
    const DailyClose::Figures shown = figures_.value_or(DailyClose::Figures{});
    const QStringList texts{QString::number(shown.sales),
                            QString::number(shown.returns),
                            shown.beforeDiscount,
                            shown.discounts,
                            shown.charged,
                            shown.refunds,
                            shown.net};
    for (int i = 0; i < figureLabels_.size(); ++i) figureLabels_[i]->setText(figures_ ? texts[i] : QString());
    methods_->setRows(DailyCloseRows::byMethod(shown));
    cashiers_->setRows(DailyCloseRows::byCashier(shown));
    if (!figures_) platform_.prompter().tell(this, close.problem(), MessageIcon::Warning, title);
    return figures_.has_value();
}

// If either read fails, the close button is disabled so no close can be recorded without knowing
// whether one already exists. recorded_ then keeps its earlier value.
bool DailyCloseDialog::refresh() {
    if (!readFigures()) {
        recompute();
        closeButton_->setEnabled(false);
        return false;
    }
    DailyClose close(db_);
    const std::optional<DailyClose::Record> recorded = close.recorded(scope());
    if (!recorded) {
        platform_.prompter().tell(this, close.problem(), MessageIcon::Warning, title);
        recompute();
        closeButton_->setEnabled(false);
        return false;
    }
    recorded_ = *recorded;
    showClose();
    return true;
}

void DailyCloseDialog::showClose() {
    // A close counts as recorded exactly when closedBy is non-empty.
    const bool closed = !recorded_.closedBy.isEmpty();
    float_->setReadOnly(closed);
    counted_->setReadOnly(closed);
    closeButton_->setEnabled(!closed);
    if (closed) {
        float_->setText(recorded_.cashFloat);
        counted_->setText(recorded_.counted);
        expected_->setText(recorded_.expected);
        difference_->setText(recorded_.difference);
        hint_->clear();
        QString status = QStringLiteral("已于 %1 由 %2 结账：备用金 %3，应有现金 %4，实点现金 %5，差额 %6。")
                             .arg(recorded_.closedAt, recorded_.closedBy, recorded_.cashFloat,
                                  recorded_.expected, recorded_.counted, recorded_.difference);
        // Sales changed afterwards (a late sale, a deleted one): the drawer no longer matches.
        const QString now = DailyClose::expectedCash(recorded_.cashFloat, *figures_);
        // The amounts are compared as text, so they must be formatted the same way to match.
        if (now != recorded_.expected)
            status += QStringLiteral("\n结账后数据有变动，现在应有现金 %1。").arg(now);
        status_->setText(status);
        // While this is set, recompute does nothing, so the stored amounts shown above are not
        // overwritten.
        showingClosed_ = true;
        return;
    }
    // On moving from a closed scope to an open one, the count is cleared and the float becomes
    // untyped again, so the closed day's amounts do not carry into a new close.
    if (showingClosed_) {
        counted_->clear();
        floatTyped_ = false;
        showingClosed_ = false;
    }
    // Prefilled with the last float stored for the chosen till, or "0.00" when there is none. A
    // float the user typed survives refreshes and scope changes.
    if (!floatTyped_) {
        const QString last = DailyClose(db_).lastFloat(scope().till);
        float_->setText(last.isEmpty() ? QStringLiteral("0.00") : last);
    }
    status_->setText(QStringLiteral("未结账"));
    recompute();
}

void DailyCloseDialog::recompute() {
    if (showingClosed_) return;
    const DrawerCount drawer =
        DrawerCount::of(float_->text(), counted_->text(), figures_.value_or(DailyClose::Figures{}));
    // Blank when there are no figures to compare against.
    expected_->setText(figures_ ? drawer.expected : QString());
    difference_->setText(figures_ ? drawer.difference : QString());
    // Said as the user types; a drawer not counted yet is no mistake.
    hint_->setText(drawer.showable() ? QString() : drawer.problem);
}

void DailyCloseDialog::closeDay() {
    Prompter& prompter = platform_.prompter();
    // The figures as they are now: a sale may have come in since they were read.
    if (!readFigures()) return;
    // Recomputed so the expected cash on screen reflects the figures just re-read.
    recompute();
    const DrawerCount drawer = DrawerCount::of(float_->text(), counted_->text(), *figures_);
    // complete() is needed to record a close, while shownClose only needs showable(). Focus goes
    // to the float when it is empty, otherwise to the count.
    if (!drawer.complete()) {
        prompter.tell(this, drawer.problem, MessageIcon::Warning, title);
        (drawer.cashFloat.isEmpty() ? float_ : counted_)->setFocus();
        return;
    }
    const DailyClose::Scope chosen = scope();
    const QString question =
        QStringLiteral(
            "确定结账吗？结账后不能再次结账。\n\n日期：%1　收银台：%2　收银员：%3\n"
            "应有现金：%4　实点现金：%5　差额：%6")
            .arg(chosen.day.toString(QStringLiteral("yyyy-MM-dd")), scopeName(chosen.till),
                 scopeName(chosen.cashier), drawer.expected, drawer.counted, drawer.difference);
    // No is the default button, so pressing Enter cannot close the day by accident.
    if (!prompter.confirm(this, question, MessageIcon::Question, title, DefaultButton::Negative)) return;
    DailyClose close(db_);
    // Records the scope, the drawer amounts, who closed it and the clock time as stored text. On
    // failure the dialog still refreshes, so it shows whatever is now stored.
    if (!close.record({chosen, drawer.cashFloat, drawer.expected, drawer.counted, drawer.difference,
                       user_.name, storedDateTimeText(platform_.clock().now())})) {
        prompter.tell(this, close.problem(), MessageIcon::Warning, title);
        refresh();
        return;
    }
    // Refreshing after a successful record switches the dialog to the read-only closed view.
    refresh();
    if (prompter.confirm(this, QStringLiteral("结账成功！是否打印日结单？"), MessageIcon::Information, title))
        printSlip();
}

std::optional<DailyCloseSlipContent> DailyCloseDialog::shownClose() {
    // Figures are read only when none are held yet. If that fails too, refresh has already told
    // the user why.
    if (!figures_ && !refresh()) return std::nullopt;
    DailyCloseSlipContent close{{},
                                day_->date(),
                                till_->currentText(),
                                cashier_->currentText(),
                                *figures_,
                                recorded_.cashFloat,
                                recorded_.expected,
                                recorded_.counted,
                                recorded_.difference,
                                recorded_.closedBy,
                                recorded_.closedAt};
    // For a day not yet closed, the typed drawer amounts replace the empty recorded ones.
    // showable() is enough here, so a slip can be printed before the drawer is counted.
    if (!showingClosed_) {
        const DrawerCount drawer = DrawerCount::of(float_->text(), counted_->text(), *figures_);
        if (!drawer.showable()) {
            platform_.prompter().tell(this, drawer.problem, MessageIcon::Warning, title);
            return std::nullopt;
        }
        close.cashFloat = drawer.cashFloat;
        close.expected = drawer.expected;
        close.counted = drawer.counted;
        close.difference = drawer.difference;
    }
    // The shop name is read last, after the drawer check has passed.
    close.shopName = readConfigText(db_, platform_.prompter(), ShopSetting::ShopName, this);
    return close;
}

void DailyCloseDialog::printSlip() {
    const std::optional<DailyCloseSlipContent> close = shownClose();
    if (!close) return;
    printing_->print(dailyCloseSlip(*close),
                     QStringLiteral("日结单 ") + close->day.toString(QStringLiteral("yyyy-MM-dd")));
}

void DailyCloseDialog::exportSheet() {
    const std::optional<DailyCloseSlipContent> close = shownClose();
    if (!close) return;
    // A local model that exists only to feed the export, with the workbook's own columns rather
    // than those of either list.
    ReportListModel sheet(DailyCloseRows::workbookTitles());
    sheet.setRows(DailyCloseRows::workbook(*close));
    exportListToSpreadsheet(platform_, this, sheet, shortDateText(close->day) + QStringLiteral("日结.xls"));
}
