/*
 * Builds the sales counter's whole window in one pass: menus, the shop name, the receipt group,
 * the list of sale lines, the totals, the payment and customer rows and the bottom row with the
 * two big buttons. Small helpers in the anonymous namespace make each widget, give it its object
 * name and, for labels, attach the buddy it names. build() stores every control in a MainWindowUi
 * field, so the caller reaches the widgets through that struct. The layouts are stacked top to
 * bottom at the end, after the tab order is chained. The naming and screen-fitting passes run
 * last, once the widget tree is complete.
 */
#include "counter/MainWindowUi.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include "widgets/AccessibleNames.h"
#include "widgets/DropDownEdit.h"
#include "widgets/Named.h"
#include "widgets/ReportListModel.h"
#include "widgets/ReportView.h"
#include "widgets/ScreenFit.h"

namespace {

// The label's text becomes the buddy's field name only when the buddy is a DropDownEdit;
// qobject_cast yields null for any other widget or a null buddy, so that step is skipped.
// Drop-downs labelled by a check box (discount, payment, phone, customer) get the check box's text
// later instead.
QLabel* label(const char* name, const char* text, QWidget* buddy, QWidget* parent) {
    auto* l = named(new QLabel(QString::fromUtf8(text), parent), name);
    if (buddy) l->setBuddy(buddy);
    if (auto* dropDown = qobject_cast<DropDownEdit*>(buddy)) dropDown->setFieldName(l->text());
    return l;
}

// Read-only boxes show; the keyboard passes them by, a click still selects their text.
void showOnly(QWidget* box) {
    // ClickFocus leaves out TabFocus, so Tab skips such a box even when it sits in the tab chain
    // below.
    box->setFocusPolicy(Qt::ClickFocus);
}

// Every box is created with its starting text, such as "1" for the quantity or "0.00" for money.
QLineEdit* edit(const char* name, const char* text, QWidget* parent) {
    return named(new QLineEdit(QString::fromUtf8(text), parent), name);
}

// Auto-default off: a focused button is not made the one that Enter presses.
QPushButton* button(const char* name, const char* text, QWidget* parent) {
    auto* b = named(new QPushButton(QString::fromUtf8(text), parent), name);
    b->setAutoDefault(false);
    return b;
}

// An edit box with its drop-down list: the combo box carries one name, its edit box the other.
DropDownEdit* dropDown(const char* comboName, const char* editName, QLineEdit** editOut, QWidget* parent) {
    // The combo box gets the first name and its inner line edit the second, so each can be found
    // by its own object name; the line edit is also returned through editOut so MainWindowUi holds
    // both.
    auto* combo = named(new DropDownEdit(true, parent), comboName);
    combo->lineEdit()->setObjectName(QString::fromUtf8(editName));
    *editOut = combo->lineEdit();
    return combo;
}

// A font grown from the widget's own, so it follows the desktop's font size and scale.
void enlargeFont(QWidget* widget, qreal factor, bool bold) {
    // A font sized in pixels reports a point size of -1, so it is scaled through its pixel size
    // instead. For example, 9 pt at 2.5 becomes 22.5 pt, and 12 px becomes 30 px.
    QFont font = widget->font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else
        font.setPixelSize(qRound(font.pixelSize() * factor));
    font.setBold(bold);
    widget->setFont(font);
}

// What the customer pays and gets back, read from two metres away.
constexpr qreal glanceFactor = 2.5;

// The action's object name is its own menu text, like the other controls' manual names.
QAction* menuItem(QMenu* menu, const char* text) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setObjectName(QString::fromUtf8(text));
    return action;
}

}  // namespace

// Sets the starting size before fitOnScreen runs at the end.
void MainWindowUi::build(QMainWindow* window) {
    window->setObjectName(QStringLiteral("MainWindow"));
    window->resize(665, 712);
    auto* central = new QWidget(window);
    window->setCentralWidget(central);

    QMenuBar* bar = window->menuBar();
    QMenu* system = bar->addMenu(QStringLiteral("系统设置"));
    settingsAction = menuItem(system, "软件设置");
    QMenu* statistics = bar->addMenu(QStringLiteral("查询统计"));
    recordsAction = menuItem(statistics, "统计销售");
    dailyCloseAction = menuItem(statistics, "日结");
    journalAction = menuItem(statistics, "操作日志");
    QMenu* extras = bar->addMenu(QStringLiteral("附加功能"));
    calculatorAction = menuItem(extras, "计算器");
    editorAction = menuItem(extras, "记事本");
    drawerAction = menuItem(extras, "打开钱箱");
    // With WidgetShortcut, the key fires only while the menu itself has focus, so this action does
    // not claim F8 across the window.
    drawerAction->setShortcut(QKeySequence(Qt::Key_F8));
    // The window's own F8 shortcut opens it; the menu only shows the key.
    drawerAction->setShortcutContext(Qt::WidgetShortcut);
    QMenu* help = bar->addMenu(QStringLiteral("帮助"));
    contactAction = menuItem(help, "联系作者");
    aboutAction = menuItem(help, "关于");

    // Shop name across the top.
    shopName = edit("编辑框_店名", "", central);
    shopName->setReadOnly(true);
    showOnly(shopName);
    shopName->setAlignment(Qt::AlignCenter);
    // The shop name is shown centred and 1.3 times larger in bold; it is read-only and outside the
    // keyboard's tab path.
    enlargeFont(shopName, 1.3, true);
    auto* top = new QHBoxLayout;
    top->addWidget(label("标签_店名", "店名：", shopName, central));
    top->addWidget(shopName, 1);

    // The receipt group: number, time and the line being entered.
    auto* receipt = named(new QGroupBox(central), "外形框2");
    receiptNumber = edit("编辑框_单号", "", receipt);
    time = edit("编辑框_时间", "", receipt);
    time->setReadOnly(true);
    showOnly(time);
    editTime = named(new QCheckBox(QStringLiteral("修改时间"), receipt), "选择框_修改时间");
    nameCombo = dropDown("组合框_名称", "编辑框_名称", &name, receipt);
    quantity = edit("编辑框_数量", "1", receipt);
    price = edit("编辑框_单价", "0.00", receipt);
    discountSwitch = named(new QCheckBox(QStringLiteral("折扣："), receipt), "选择框_折扣");
    discountCombo = named(new DropDownEdit(false, receipt), "组合框_折扣");
    // Starts disabled; its field name comes from the switch in front of it, because no label
    // stands before it.
    discountCombo->setEnabled(false);
    discountCombo->setFieldName(discountSwitch->text());
    deleteButton = button("按钮_删除", "删除", receipt);
    modifyButton = button("按钮_修改", "修改", receipt);
    addButton = button("按钮_添加商品", "添加", receipt);

    // Row 0 holds the number (columns 1–3), the time (5–6) and the check box (7). Row 1 holds the
    // name (1–3), quantity (5) and price (7). Row 2 holds the discount (1–2) and the line buttons,
    // which span columns 3–7.
    auto* grid = new QGridLayout(receipt);
    grid->addWidget(label("标签_单号", "单号：", receiptNumber, receipt), 0, 0);
    grid->addWidget(receiptNumber, 0, 1, 1, 3);
    grid->addWidget(label("标签_时间", "时间：", time, receipt), 0, 4);
    grid->addWidget(time, 0, 5, 1, 2);
    grid->addWidget(editTime, 0, 7);
    grid->addWidget(label("标签_名称", "名称：", nameCombo, receipt), 1, 0);
    grid->addWidget(nameCombo, 1, 1, 1, 3);
    grid->addWidget(label("标签_数量", "数量：", quantity, receipt), 1, 4);
    grid->addWidget(quantity, 1, 5);
    grid->addWidget(label("标签_单价", "单价：", price, receipt), 1, 6);
    grid->addWidget(price, 1, 7);
    grid->addWidget(discountSwitch, 2, 0);
    grid->addWidget(discountCombo, 2, 1, 1, 2);
    auto* lineButtons = new QHBoxLayout;
    lineButtons->addStretch();
    lineButtons->addWidget(deleteButton);
    lineButtons->addWidget(modifyButton);
    lineButtons->addWidget(addButton);
    grid->addLayout(lineButtons, 2, 3, 1, 5);
    // Extra width is shared 2:1:1 among the name/number column, quantity and price. For example,
    // 80 spare pixels go 40 to column 1 and 20 each to columns 5 and 7.
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(5, 1);
    grid->setColumnStretch(7, 1);

    // The sale: one row per line of goods.
    saleList = named(new QTreeView(central), "超级列表框1");
    // Six columns: ID, name, quantity, unit price, total and discounted total. The width list
    // below has one entry for each, in the same order.
    saleLines = new ReportListModel({QStringLiteral("ID"), QStringLiteral("        商品名称"), QStringLiteral("数量"),
                                     QStringLiteral("单价"), QStringLiteral("总价"), QStringLiteral("折后")},
                                    saleList);
    // Quantities and money right-aligned, so the digits line up.
    for (int column = 2; column <= 5; ++column) saleLines->setAlignment(column, Qt::AlignRight);
    setUpReportView(saleList, saleLines, {50, 210, 80, 80, 100, 95}, true);
    // Only columns 3–5, the money columns, are widened; column 2, the quantity, keeps its width.
    widenMoneyColumns(saleList, {3, 4, 5});
    saleList->setAccessibleName(QStringLiteral("本单商品"));
    // The last column, the discounted total, takes any width left over.
    saleList->header()->setStretchLastSection(true);

    // Totals under the list.
    auto* totals = named(new QGroupBox(central), "外形框1");
    totalQuantity = named(new QLabel(QStringLiteral("0"), totals), "标签_总量");
    totalAmount = named(new QLabel(QStringLiteral("0.00"), totals), "标签_总金额");
    discountedTotal = named(new QLabel(QStringLiteral("0.00"), totals), "标签_打折后");
    // The discounted total is the figure the customer pays, so it gets the large glance size.
    enlargeFont(discountedTotal, glanceFactor, true);
    auto* totalsRow = new QHBoxLayout(totals);
    totalsRow->addWidget(label("标签1", "总量：", totalQuantity, totals));
    totalsRow->addWidget(totalQuantity, 1);
    totalsRow->addWidget(label("标签2", "总金额：", totalAmount, totals));
    totalsRow->addWidget(totalAmount, 1);
    totalsRow->addWidget(label("标签3", "折后：", discountedTotal, totals));
    totalsRow->addWidget(discountedTotal, 1);
    // The whole sale on screen: dropped, parked for later, or a parked one brought back.
    cancelSaleButton = button("按钮_整单取消", "整单取消", totals);
    holdButton = button("按钮_挂单", "挂单", totals);
    recallButton = button("按钮_取单", "取单", totals);
    returnButton = button("按钮_退货", "退货", totals);
    totalsRow->addWidget(cancelSaleButton);
    totalsRow->addWidget(holdButton);
    totalsRow->addWidget(recallButton);
    totalsRow->addWidget(returnButton);

    // Payment, customer and phone.
    paymentSwitch = named(new QCheckBox(QStringLiteral("付款方式："), central), "选择框_付款方式");
    paymentCombo = dropDown("组合框_付款方式", "编辑框_付款方式", &payment, central);
    // Starts disabled, like the discount drop-down, and takes its switch's text as its field name.
    paymentCombo->setEnabled(false);
    paymentCombo->setFieldName(paymentSwitch->text());
    paymentButton = button("按钮_付款方式", "付款方式", central);
    phoneSwitch = named(new QCheckBox(QStringLiteral("电话"), central), "选择框_电话");
    phoneCombo = dropDown("组合框_电话", "编辑框_电话", &phone, central);
    phoneCombo->setFieldName(phoneSwitch->text());
    customerSwitch = named(new QCheckBox(QStringLiteral("客户"), central), "选择框_客户");
    customerCombo = dropDown("组合框_客户", "编辑框_客户", &customer, central);
    customerCombo->setFieldName(customerSwitch->text());
    setCustomerButton = button("按钮_设置客户", "设置客户", central);
    splitButton = button("按钮_分开付款", "分开付款", central);
    auto* people = new QGridLayout;
    people->addWidget(paymentSwitch, 0, 0);
    people->addWidget(paymentCombo, 0, 1);
    people->addWidget(paymentButton, 0, 2);
    people->addWidget(phoneSwitch, 0, 3);
    people->addWidget(phoneCombo, 0, 4);
    people->addWidget(customerSwitch, 1, 3);
    people->addWidget(customerCombo, 1, 4);
    people->addWidget(setCustomerButton, 1, 2);
    // In row 1 the split-payment button sits right-aligned under the payment drop-down, with 设置客户
    // beside it. The tab order below follows this left-to-right order.
    people->addWidget(splitButton, 1, 1, Qt::AlignRight);
    people->setColumnStretch(1, 1);
    people->setColumnStretch(4, 1);

    // Cashier, amount received, change, notes and the two big buttons.
    cashierCombo = dropDown("组合框_收银员", "编辑框_收银员", &cashier, central);
    saveOnlyButton = button("按钮_仅保存小票", "仅保存小票", central);
    receivedCombo = dropDown("组合框_实收", "编辑框_实收", &received, central);
    // These are the preset amounts offered in the received drop-down; the edit box still takes any
    // typed amount.
    receivedCombo->replaceItems({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50"),
                                 QStringLiteral("100"), QStringLiteral("150"), QStringLiteral("500"),
                                 QStringLiteral("1000")});
    change = edit("编辑框_找零", "0.00", central);
    // The change box is enlarged with the same glance factor as the discounted total.
    enlargeFont(change, glanceFactor, true);
    change->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    notes = named(new QPlainTextEdit(central), "编辑框_备注");
    notes->setReadOnly(true);
    showOnly(notes);
    // Three lines of the receipt's notes, whatever the font.
    notes->setFixedHeight(std::max(72, 3 * notes->fontMetrics().lineSpacing() + 16));
    previewButton = button("按钮_打印预览", "打印预览", central);
    printButton = button("按钮_打印小票", "打印小票", central);
    for (QPushButton* big : {previewButton, printButton}) {
        // The two buttons that end a sale get a minimum size of 110×56 and a font 1.25 times
        // larger in bold.
        big->setMinimumSize(110, 56);
        enlargeFont(big, 1.25, true);
    }
    auto* bottom = new QGridLayout;
    bottom->addWidget(label("标签_收银员", "收银员：", cashierCombo, central), 0, 0);
    bottom->addWidget(cashierCombo, 0, 1);
    bottom->addWidget(saveOnlyButton, 0, 2, 1, 2);
    QLabel* receivedLabel = label("标签_实收", "实收：", receivedCombo, central);
    receivedLabel->setToolTip(QStringLiteral("快捷键：F4"));
    // The F4 hint is copied onto the edit box, so hovering over either the label or the box shows
    // it.
    received->setToolTip(receivedLabel->toolTip());
    bottom->addWidget(receivedLabel, 1, 0);
    bottom->addWidget(receivedCombo, 1, 1);
    bottom->addWidget(label("标签_找零", "找零：", change, central), 1, 2);
    bottom->addWidget(change, 1, 3);
    bottom->addWidget(label("标签_备注", "备注：", notes, central), 2, 0, Qt::AlignTop);
    bottom->addWidget(notes, 2, 1, 1, 3);
    auto* bigButtons = new QVBoxLayout;
    bigButtons->addWidget(previewButton);
    bigButtons->addWidget(printButton);
    // This column of buttons spans rows 0–2 in column 4, to the right of the cashier, received,
    // change and notes rows.
    bottom->addLayout(bigButtons, 0, 4, 3, 1);
    bottom->setColumnStretch(1, 1);
    bottom->setColumnStretch(3, 1);

    // Hidden helpers: the picture used while printing and the label that takes the hot keys.
    pictureBox = named(new QLabel(central), "图片框1");
    pictureBox->setFixedSize(200, 200);
    pictureBox->hide();
    feedback = named(new QLabel(QStringLiteral("反馈标签"), central), "标签_反馈");
    feedback->hide();
    // The timer belongs to the window, not the central widget, and is given a 999 ms interval;
    // build() does not start it.
    clock = named(new QTimer(window), "时钟1");
    clock->setInterval(999);

    // Tab follows the screen: top to bottom, each row left to right; the two big buttons that
    // end a sale come last.
    const QList<QWidget*> tabOrder = {
        receiptNumber,  time,          editTime,      nameCombo,      quantity,      price,
        discountSwitch, discountCombo, deleteButton,  modifyButton,   addButton,     saleList,
        cancelSaleButton, holdButton, recallButton, returnButton,
        paymentSwitch,  paymentCombo,  paymentButton, phoneSwitch,    phoneCombo,    splitButton,   setCustomerButton,
        customerSwitch, customerCombo, cashierCombo,  saveOnlyButton, receivedCombo, change,
        previewButton,  printButton};
    // Each call links one widget to the next, for example receiptNumber to time, then time to
    // editTime. The time box stays in the chain, but its ClickFocus policy makes Tab pass it by.
    // The shop name and notes are not in the chain.
    for (qsizetype i = 1; i < tabOrder.size(); ++i) QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);

    auto* layout = new QVBoxLayout(central);
    layout->addLayout(top);
    layout->addWidget(receipt);
    // Only the sale list has a stretch factor, so it alone takes extra height when the window
    // grows.
    layout->addWidget(saleList, 1);
    layout->addWidget(totals);
    layout->addLayout(people);
    layout->addLayout(bottom);

    // Both passes run last, once every widget, label and buddy exists in the window.
    nameInputsAfterLabels(window);
    fitOnScreen(window);
}
