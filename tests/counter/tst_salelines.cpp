/*
 * Exercises the counter window's sale entry through real key, mouse, wheel and input-method
 * events. It covers completion of typed product names, line amounts and discounts, entry checks
 * and their prompts, list selection and deletion, focus order, steppers, and the amount-received
 * and change fields. Each test starts from a newly opened CounterTestWindow whose product table
 * holds four entries, as the counts of 4 show, and cleanup runs VERIFY_PROMPTS_SETTLED before
 * dropping it. A prompt is registered with expect before the key or click that raises it, and its
 * recorded title, buttons and default are read back afterwards through shown(). Results are judged
 * by the list's cells, the labels and boxes, and direct queries on the directory's database.
 */
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QTimer>

#include "CounterTestWindow.h"

// Sale lines, totals, type-ahead and payment, driven through the counter window.
class SaleLinesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void keyboardOnlyLine();
    void completionOnlyWhenTheNameBeginsWithTheText();
    void backspaceDropsTheCompletion();
    void typedWildcardsAndApostrophesAreText();
    void lineAmounts_data();
    void lineAmounts();
    void modifiedLineKeepsTheSameAmounts();
    void emptyEntries_data();
    void emptyEntries();
    void newProductIsRememberedOnce();
    void zeroPriceLineIsAskedFor_data();
    void zeroPriceLineIsAskedFor();
    void nextProductGoesIntoTheNameBox_data();
    void nextProductGoesIntoTheNameBox();
    void enterInTheAmountReceivedSettlesTheChange();
    void amountReceivedHasAKeyOfItsOwn();
    void arrowKeysChooseALineAndDeleteRemovesIt();
    void tabFollowsTheScreen();
    void tooLongNameIsRefused();
    void deletingRenumbersAndTotals();
    void wheelSteppers_data();
    void wheelSteppers();
    void suggestionsAndNameWheel();
    void discountRatesAndSwitch();
    void paymentSwitchIsStored();
    void changeFollowsTheAmountReceived();
    void quickAmountShowsChangeAtOnce();
    void timeEditingStopsTheClock();

private:
    // Rebuilt in init before each test function and released in cleanup, so no text, selection or
    // prompt expectation carries over between tests.
    std::unique_ptr<CounterTestWindow> c_;
};

void SaleLinesTest::init() {
    c_ = std::make_unique<CounterTestWindow>();
    QVERIFY(c_->dir->isValid());
    QVERIFY(c_->open());
}

void SaleLinesTest::cleanup() {
    // The prompts are checked before c_ is reset, since they are reached through it.
    FakePrompter& prompts = c_->platform.prompts;
    VERIFY_PROMPTS_SETTLED(prompts);
    c_.reset();
}

void SaleLinesTest::keyboardOnlyLine() {
    QLineEdit* name = c_->find("编辑框_名称");
    name->setFocus();
    // Typing "dyj" completes to the whole stored name, selecting only the added part so a further
    // keystroke would replace it, and fills in the stored price.
    typeText(name, QStringLiteral("dyj"));
    QCOMPARE(name->text(), QStringLiteral("dyj-打印机"));
    QCOMPARE(name->selectedText(), QStringLiteral("-打印机"));
    QCOMPARE(c_->text("编辑框_单价"), QStringLiteral("80.00"));
    // Return in the name box adds the line; the list shows only the text after the dash, quantity
    // 1, and 1 × 80.00 in both amount columns.
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(c_->rows(), 1);
    QCOMPARE(c_->row(0), (QStringList{"1", "打印机", "1", "80.00", "80.00", "80.00"}));
    QCOMPARE(c_->label("标签_总量"), QStringLiteral("1"));
    QCOMPARE(c_->label("标签_总金额"), QStringLiteral("80.00"));
    QCOMPARE(c_->text("编辑框_实收"), QStringLiteral("80.00"));
    // After adding, the entry is reset for the next product (empty name, quantity 1, price 0.00),
    // while the amount received is preset to the new total.
    QCOMPARE(name->text(), QString());
    QCOMPARE(c_->text("编辑框_数量"), QStringLiteral("1"));
    QCOMPARE(c_->text("编辑框_单价"), QStringLiteral("0.00"));
    // The database did not learn a product it already knew.
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT count(*) FROM 商品名称")), QStringLiteral("4"));
}

void SaleLinesTest::completionOnlyWhenTheNameBeginsWithTheText() {
    QLineEdit* name = c_->find("编辑框_名称");
    // Matching ignores case but keeps what was typed, so "DYJ" gives "DYJ-打印机".
    typeText(name, QStringLiteral("DYJ"));
    QCOMPARE(name->text(), QStringLiteral("DYJ-打印机"));
    // "dyjz" begins no stored name, and "打印" occurs inside one but not at its start; neither is
    // completed.
    c_->retype("编辑框_名称", QStringLiteral("dyjz"));
    QCOMPARE(name->text(), QStringLiteral("dyjz"));
    c_->retype("编辑框_名称", QStringLiteral("打印"));
    QCOMPARE(name->text(), QStringLiteral("打印"));
}

void SaleLinesTest::backspaceDropsTheCompletion() {
    QLineEdit* name = c_->find("编辑框_名称");
    typeText(name, QStringLiteral("xs"));
    QCOMPARE(name->text(), QStringLiteral("xsq-显示器"));
    // The first Backspace removes only the selected completion, leaving the typed "xs"; two more
    // empty the box, and the price returns to 0.00.
    QTest::keyClick(name, Qt::Key_Backspace);
    QCOMPARE(name->text(), QStringLiteral("xs"));
    QTest::keyClick(name, Qt::Key_Backspace);
    QTest::keyClick(name, Qt::Key_Backspace);
    QCOMPARE(name->text(), QString());
    QCOMPARE(c_->text("编辑框_单价"), QStringLiteral("0.00"));
    // Text committed by an input method after a Backspace still completes.
    typeText(name, QStringLiteral("mk"));
    QTest::keyClick(name, Qt::Key_Backspace);
    // The committed "f" arrives as an input-method event rather than a key press, and still
    // completes "mkf" and fills its price.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("f"));
    QApplication::sendEvent(name, &commit);
    QCOMPARE(name->text(), QStringLiteral("mkf-麦克风"));
    QCOMPARE(c_->text("编辑框_单价"), QStringLiteral("10.00"));
}

void SaleLinesTest::typedWildcardsAndApostrophesAreText() {
    QLineEdit* name = c_->find("编辑框_名称");
    // % and _ are wildcards in SQL LIKE patterns, and ' ends an SQL string literal; each must stay
    // plain text that matches no stored product, so nothing is completed and the price stays 0.00.
    typeText(name, QStringLiteral("%"));
    QCOMPARE(name->text(), QStringLiteral("%"));
    c_->retype("编辑框_名称", QStringLiteral("d_j"));
    QCOMPARE(name->text(), QStringLiteral("d_j"));
    c_->retype("编辑框_名称", QStringLiteral("O'Brien's"));
    QCOMPARE(name->text(), QStringLiteral("O'Brien's"));
    QCOMPARE(c_->text("编辑框_单价"), QStringLiteral("0.00"));
}

void SaleLinesTest::lineAmounts_data() {
    QTest::addColumn<bool>("discount");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("received");
    // Columns are the discount switch, typed name, quantity and price, then the six expected cells
    // (number, shown name, quantity, price, amount, discounted amount) and the received box. Here
    // 2 × 80 = 160.00 with no discount.
    QTest::newRow("dash name, no discount")
        << false << "dyj-打印机"
        << "2"
        << "80" << QStringList{"1", "打印机", "2", "80.00", "160.00", "160.00"} << "160.00";
    // 3 × 10 = 30.00; at rate 9.5 the discounted amount is 30 × 0.95 = 28.50, which also becomes
    // the amount received.
    QTest::newRow("discount 9.5") << true << "笔"
                                  << "3"
                                  << "10" << QStringList{"1", "笔", "3", "10.00", "30.00", "28.50"}
                                  << "28.50";
    // A price of 0.125 shows as 0.12 in the price cell, yet 1 × 0.125 gives 0.13 in both amount
    // cells and in the received box.
    QTest::newRow("half a cent rounds up")
        << false << "纸"
        << "1"
        << "0.125" << QStringList{"1", "纸", "1", "0.12", "0.13", "0.13"} << "0.13";
    // A trailing dash has nothing after it, so the name is shown whole rather than as an empty
    // string.
    QTest::newRow("name ending in a dash keeps its text")
        << false << "abc-"
        << "1"
        << "5" << QStringList{"1", "abc-", "1", "5.00", "5.00", "5.00"} << "5.00";
    // The exact product is 214748364678525163.53; the expected text agrees with it in its first 13
    // digits and is zero-filled after them, so this row pins the plain, exponent-free form the
    // program writes, not full precision.
    QTest::newRow("huge amount without exponent") << false << "金条"
                                                  << "2147483647"
                                                  << "99999999.99" << QStringList{"1",
                                                                                  "金条",
                                                                                  "2147483647",
                                                                                  "99999999.99",
                                                                                  "214748364678500000.00",
                                                                                  "214748364678500000.00"}
                                                  << "214748364678500000.00";
}

void SaleLinesTest::lineAmounts() {
    QFETCH(bool, discount);
    QFETCH(QString, name);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QStringList, cells);
    QFETCH(QString, received);
    if (discount) {
        // Clicking the check box enables the rate box; the rate is then chosen by its text.
        QTest::mouseClick(c_->find<QCheckBox>("选择框_折扣"), Qt::LeftButton);
        auto* rates = c_->find<QComboBox>("组合框_折扣");
        rates->setCurrentIndex(rates->findText(QStringLiteral("9.5")));
    }
    c_->addLine(name, quantity, price);
    QCOMPARE(c_->row(0), cells);
    QCOMPARE(c_->text("编辑框_实收"), received);
    QCOMPARE(c_->text("编辑框_找零"), QStringLiteral("0.00"));
}

void SaleLinesTest::modifiedLineKeepsTheSameAmounts() {
    c_->addLine(QStringLiteral("纸"), QStringLiteral("1"), QStringLiteral("0.125"));
    // Clicking the row loads its name, quantity and price into the entry boxes and enables 按钮_修改.
    c_->clickRow(0);
    QVERIFY(c_->find<QPushButton>("按钮_修改")->isEnabled());
    QCOMPARE(c_->text("编辑框_名称"), QStringLiteral("纸"));
    // Re-entering 0.125 and modifying gives the same 0.12 and 0.13 as adding did.
    c_->retype("编辑框_单价", QStringLiteral("0.125"));
    c_->click("按钮_修改");
    QCOMPARE(c_->row(0), (QStringList{"1", "纸", "1", "0.12", "0.13", "0.13"}));
    c_->clickRow(0);
    c_->retype("编辑框_数量", QStringLiteral("3"));
    c_->click("按钮_修改");
    // 0.36 is 3 × 0.12, the price as the line shows it; 3 × 0.125 would have given 0.38.
    QCOMPARE(c_->row(0), (QStringList{"1", "纸", "3", "0.12", "0.36", "0.36"}));
    QCOMPARE(c_->label("标签_总量"), QStringLiteral("3"));
    QCOMPARE(c_->text("编辑框_实收"), QStringLiteral("0.36"));
}

void SaleLinesTest::emptyEntries_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::newRow("add, no name") << "按钮_添加商品"
                                  << "编辑框_名称"
                                  << "商品名称不能为空！"
                                  << "提示";
    QTest::newRow("add, no quantity") << "按钮_添加商品"
                                      << "编辑框_数量"
                                      << "数量不能为空！"
                                      << "提示";
    QTest::newRow("add, no price") << "按钮_添加商品"
                                   << "编辑框_单价"
                                   << "价格不能为空！"
                                   << "提示";
    QTest::newRow("modify, no price") << "按钮_修改"
                                      << "编辑框_单价"
                                      << "单价不能为空！"
                                      << "信息：";
    QTest::newRow("modify, no quantity") << "按钮_修改"
                                         << "编辑框_数量"
                                         << "数量不能为空！"
                                         << "信息：";
}

void SaleLinesTest::emptyEntries() {
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QString, message);
    QFETCH(QString, title);
    c_->addLine(QStringLiteral("笔"), QStringLiteral("2"), QStringLiteral("3"));
    c_->clickRow(0);
    // The row click has filled name, quantity and price; this blanks only the box named by the
    // data row, and the branch below checks the name is still there otherwise.
    c_->retype(box.toUtf8().constData(), QString());
    if (box != QStringLiteral("编辑框_名称"))
        QVERIFY(!c_->text("编辑框_名称").isEmpty());
    else
        c_->retype("编辑框_名称", QString());
    c_->platform.prompts.expect(message);
    c_->click(button.toUtf8().constData());
    QCOMPARE(c_->platform.prompts.shown().last().message.title, title);
    // Neither button changes the existing line, which is still 2 × 3 = 6.00.
    QCOMPARE(c_->rows(), 1);
    QCOMPARE(c_->row(0), (QStringList{"1", "笔", "2", "3.00", "6.00", "6.00"}));
}

void SaleLinesTest::newProductIsRememberedOnce() {
    // The list shows only the text after the dash, while the product table keeps the full name
    // with 12.345 stored as 12.34.
    c_->addLine(QStringLiteral("O'Brien-茶"), QStringLiteral("1"), QStringLiteral("12.345"));
    QCOMPARE(c_->row(0).at(1), QStringLiteral("茶"));
    // The doubled apostrophe is how SQL writes ' inside a quoted literal.
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT 单价 FROM 商品名称 WHERE 名称 = 'O''Brien-茶'")),
             QStringLiteral("12.34"));
    c_->addLine(QStringLiteral("第二件新货"), QStringLiteral("1"), QStringLiteral("1"));
    QCOMPARE(c_->rows(), 2);
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT count(*) FROM 商品名称")), QStringLiteral("5"));
}

void SaleLinesTest::zeroPriceLineIsAskedFor_data() {
    QTest::addColumn<MessageAnswer>("answer");
    QTest::newRow("No: nothing added") << MessageAnswer::No;
    QTest::newRow("Yes: a line for nothing") << MessageAnswer::Yes;
}

void SaleLinesTest::zeroPriceLineIsAskedFor() {
    QFETCH(MessageAnswer, answer);
    QLineEdit* name = c_->find("编辑框_名称");
    name->setFocus();
    // An unknown name completes to nothing, leaving the price at 0.00.
    typeText(name, QStringLiteral("无此商品"));
    QCOMPARE(c_->text("编辑框_单价"), QStringLiteral("0.00"));
    // Whatever the answer, exactly one prompt is shown, with Yes and No buttons and the negative
    // one as default.
    c_->platform.prompts.expect(QStringLiteral("“无此商品”的单价为 0.00，仍然添加吗？"), answer);
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(c_->platform.prompts.shown().size(), 1);
    const Message asked = c_->platform.prompts.shown().last().message;
    QCOMPARE(asked.buttons, MessageButtons::YesNo);
    QCOMPARE(asked.defaultButton, DefaultButton::Negative);
    const QString products = c_->dir->scalar(QStringLiteral("SELECT count(*) FROM 商品名称"));
    // Yes adds a line at 0.00 and stores the product, taking the table from 4 to 5 entries.
    if (answer == MessageAnswer::Yes) {
        QCOMPARE(c_->row(0), (QStringList{"1", "无此商品", "1", "0.00", "0.00", "0.00"}));
        QCOMPARE(products, QStringLiteral("5"));
    } else {
        // The entry stays, the cursor in the price; the product is not learnt at 0.00.
        QCOMPARE(c_->rows(), 0);
        QCOMPARE(name->text(), QStringLiteral("无此商品"));
        QVERIFY(c_->hasFocus("编辑框_单价"));
        QCOMPARE(products, QStringLiteral("4"));
    }
}

void SaleLinesTest::nextProductGoesIntoTheNameBox_data() {
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("byButton");
    QTest::addColumn<QStringList>("line");
    QTest::newRow("quantity, Enter") << "编辑框_数量"
                                     << "3" << false
                                     << QStringList{"1", "打印机", "3", "80.00", "240.00", "240.00"};
    QTest::newRow("price, Enter") << "编辑框_单价"
                                  << "75" << false
                                  << QStringList{"1", "打印机", "1", "75.00", "75.00", "75.00"};
    QTest::newRow("quantity, 添加") << "编辑框_数量"
                                    << "2" << true
                                    << QStringList{"1", "打印机", "2", "80.00", "160.00", "160.00"};
}

void SaleLinesTest::nextProductGoesIntoTheNameBox() {
    QFETCH(QString, edited);
    QFETCH(QString, value);
    QFETCH(bool, byButton);
    QFETCH(QStringList, line);
    // Keys go to whichever widget has focus, starting in the name box, where "dyj" completes to
    // 打印机 at 80.00 before one box is edited.
    c_->find("编辑框_名称")->setFocus();
    CounterTestWindow::typeIntoFocus(QStringLiteral("dyj"));
    // Replaces the text of the quantity or price box named by the data row; for example, quantity
    // 3 gives 3 × 80 = 240.00.
    c_->retype(edited.toUtf8().constData(), value);
    if (byButton)
        c_->click("按钮_添加商品");
    else
        CounterTestWindow::keyIntoFocus(Qt::Key_Return);
    QCOMPARE(c_->row(0), line);
    QVERIFY(c_->hasFocus("编辑框_名称"));
    // A scanner's burst goes wherever the focus is, and ends in Enter.
    CounterTestWindow::typeIntoFocus(QStringLiteral("mkf"));
    // Passes only if adding the first line, whether by Enter or by 按钮_添加商品, put the focus back in
    // the name box.
    CounterTestWindow::keyIntoFocus(Qt::Key_Return);
    QCOMPARE(c_->rows(), 2);
    QCOMPARE(c_->row(1), (QStringList{"2", "麦克风", "1", "10.00", "10.00", "10.00"}));
    QVERIFY(c_->hasFocus("编辑框_名称"));
}

void SaleLinesTest::enterInTheAmountReceivedSettlesTheChange() {
    c_->addLine(QStringLiteral("dyj-打印机"), QStringLiteral("2"), QStringLiteral("80"));
    c_->retype("编辑框_实收", QStringLiteral("200"));
    QCOMPARE(c_->text("编辑框_找零"), QStringLiteral("0.00"));
    // Retyping alone leaves the change at 0.00; Return in the box settles it at 200 − 160 = 40.00
    // and adds no line.
    CounterTestWindow::keyIntoFocus(Qt::Key_Return);
    QCOMPARE(c_->text("编辑框_找零"), QStringLiteral("40.00"));
    QCOMPARE(c_->rows(), 1);
    QVERIFY(c_->hasFocus("编辑框_实收"));
}

void SaleLinesTest::amountReceivedHasAKeyOfItsOwn() {
    c_->addLine(QStringLiteral("dyj-打印机"), QStringLiteral("1"), QStringLiteral("80"));
    QVERIFY(c_->hasFocus("编辑框_名称"));
    QVERIFY(c_->find<QLabel>("标签_实收")->toolTip().contains(QStringLiteral("F4")));
    // F4 moves the focus from the name box to 编辑框_实收, as the label's tooltip announces.
    CounterTestWindow::keyIntoFocus(Qt::Key_F4);
    QVERIFY(c_->hasFocus("编辑框_实收"));
    // The amount is selected, so the one typed replaces it.
    CounterTestWindow::typeIntoFocus(QStringLiteral("100"));
    // The change is 100 − 80 = 20.00.
    CounterTestWindow::keyIntoFocus(Qt::Key_Return);
    QCOMPARE(c_->text("编辑框_实收"), QStringLiteral("100"));
    QCOMPARE(c_->text("编辑框_找零"), QStringLiteral("20.00"));
}

void SaleLinesTest::arrowKeysChooseALineAndDeleteRemovesIt() {
    c_->addLine(QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("1"));
    c_->addLine(QStringLiteral("乙"), QStringLiteral("2"), QStringLiteral("2"));
    c_->addLine(QStringLiteral("丙"), QStringLiteral("3"), QStringLiteral("3"));
    // Tabbed into, the list has a current row but nothing chosen; the arrows choose.
    QTreeView* list = c_->list();
    // A tab focus reason reaches the list as Tab would, which leaves a current row without
    // selecting it.
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Up);
    // Down then Up returns to row 0 and selects it, which enables delete and modify and loads the
    // row into the entry.
    const int chosen = list->currentIndex().row();
    QCOMPARE(chosen, 0);
    QVERIFY(list->selectionModel()->isRowSelected(chosen, QModelIndex()));
    QVERIFY(c_->find<QPushButton>("按钮_删除")->isEnabled());
    QVERIFY(c_->find<QPushButton>("按钮_修改")->isEnabled());
    QCOMPARE(c_->text("编辑框_名称"), QStringLiteral("甲"));
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(c_->text("编辑框_名称"), QStringLiteral("乙"));
    QCOMPARE(c_->text("编辑框_数量"), QStringLiteral("2"));
    QCOMPARE(c_->text("编辑框_单价"), QStringLiteral("2.00"));
    // Delete asks before removing the chosen line; with No, all three rows remain, and the
    // prompt's default button is the negative one.
    c_->platform.prompts.expect(QStringLiteral("确定删除该行吗？"), MessageAnswer::No);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(c_->rows(), 3);
    QCOMPARE(c_->platform.prompts.shown().last().message.defaultButton, DefaultButton::Negative);
    c_->platform.prompts.expect(QStringLiteral("确定删除该行吗？"), MessageAnswer::Yes);
    // Yes removes 乙, the chosen row; 甲 and 丙 are renumbered 1 and 2, and the total quantity is 1 +
    // 3 = 4.
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(c_->rows(), 2);
    QCOMPARE(c_->row(0).mid(0, 2), (QStringList{"1", "甲"}));
    QCOMPARE(c_->row(1).mid(0, 2), (QStringList{"2", "丙"}));
    QCOMPARE(c_->label("标签_总量"), QStringLiteral("4"));
    // With nothing chosen the key does nothing, not even clear the entry.
    c_->retype("编辑框_名称", QStringLiteral("丁"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(c_->rows(), 2);
    QCOMPARE(c_->text("编辑框_名称"), QStringLiteral("丁"));
}

namespace {

// Gives a widget's rectangle in its top-level window's coordinates, so widgets under different
// parents can be compared.
QRect onWindow(const QWidget* w) {
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// `next` comes after `previous` when read top to bottom, each row left to right. Two controls
// share a row when either one's middle lies within the other's height.
bool readsAfter(const QWidget* previous, const QWidget* next) {
    const QRect a = onWindow(previous);
    const QRect b = onWindow(next);
    // Example: previous spans y 10 to 30 (middle 20) and next spans y 18 to 50 (middle 34); 34
    // lies outside 10 to 30, but 20 lies within 18 to 50, so they share a row.
    const bool sameRow = (b.center().y() >= a.top() && b.center().y() <= a.bottom()) ||
                         (a.center().y() >= b.top() && a.center().y() <= b.bottom());
    // In a shared row, next must start further right; otherwise its middle must be lower on the
    // window, so a control level with but left of the previous one fails.
    return sameRow ? b.left() > a.left() : b.center().y() > a.center().y();
}

}  // namespace

void SaleLinesTest::tabFollowsTheScreen() {
    // Each walk starts at 编辑框_单号 and presses Tab until a widget comes round again, capped at 100
    // stops; the list holds each stop once, in order.
    const auto walk = [this] {
        c_->find("编辑框_单号")->setFocus(Qt::TabFocusReason);
        QList<QWidget*> stops;
        while (!stops.contains(QApplication::focusWidget()) && stops.size() < 100) {
            stops << QApplication::focusWidget();
            CounterTestWindow::keyIntoFocus(Qt::Key_Tab);
        }
        return stops;
    };
    const QList<QWidget*> stops = walk();
    QStringList names;
    for (QWidget* stop : stops) names << stop->objectName();
    // Each consecutive pair must read in screen order, and a failure prints the whole order by
    // object name; the wrap from the last stop back to the first is not checked.
    for (qsizetype i = 1; i < stops.size(); ++i)
        QVERIFY2(readsAfter(stops[i - 1], stops[i]), qPrintable(names.join(QLatin1Char(' '))));
    // Boxes that cannot be typed in must not be stops; 编辑框_时间 is among them only while its check
    // box is off.
    for (const char* readOnly : {"编辑框_店名", "编辑框_时间", "编辑框_备注"})
        QVERIFY2(!stops.contains(c_->find<QWidget>(readOnly)), readOnly);
    // Each of these must be reachable by Tab, including the list 超级列表框1 and the combo boxes beside
    // the entry boxes.
    for (const char* field : {"组合框_名称", "编辑框_数量", "编辑框_单价", "组合框_实收", "编辑框_找零",
                              "组合框_收银员", "按钮_添加商品", "超级列表框1", "按钮_打印小票"})
        QVERIFY2(stops.contains(c_->find<QWidget>(field)), field);

    // A time that may be changed is a stop again, right after the receipt number.
    QTest::mouseClick(c_->find<QCheckBox>("选择框_修改时间"), Qt::LeftButton);
    // Once the check box makes the time editable, the second stop (index 1, after 编辑框_单号 at index
    // 0) must be 编辑框_时间.
    QCOMPARE(walk().value(1), c_->find<QWidget>("编辑框_时间"));
}

void SaleLinesTest::tooLongNameIsRefused() {
    c_->platform.prompts.expect(QStringLiteral("添加失败！\n“名称”太长：最多 50 个字，现在是 60 个字。"));
    // Sixty copies of one character exceed the 50-character limit: the prompt gives both counts,
    // no line is added, the name stays in its box, and no product is stored.
    c_->addLine(QString(60, QChar(0x8336)), QStringLiteral("1"), QStringLiteral("1"));
    QCOMPARE(c_->rows(), 0);
    QCOMPARE(c_->text("编辑框_名称").size(), 60);
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT count(*) FROM 商品名称")), QStringLiteral("4"));
}

void SaleLinesTest::deletingRenumbersAndTotals() {
    c_->addLine(QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("1"));
    c_->addLine(QStringLiteral("乙"), QStringLiteral("2"), QStringLiteral("2"));
    c_->addLine(QStringLiteral("丙"), QStringLiteral("3"), QStringLiteral("3"));
    // Deleting the middle line of three renumbers the rest and retotals: quantity 1 + 3 = 4,
    // amount 1 × 1 + 3 × 3 = 10.00.
    c_->clickRow(1);
    c_->click("按钮_删除");
    QCOMPARE(c_->rows(), 2);
    QCOMPARE(c_->row(0).mid(0, 2), (QStringList{"1", "甲"}));
    QCOMPARE(c_->row(1).mid(0, 2), (QStringList{"2", "丙"}));
    QCOMPARE(c_->label("标签_总量"), QStringLiteral("4"));
    QCOMPARE(c_->label("标签_总金额"), QStringLiteral("10.00"));
    c_->clickRow(0);
    // Control-click adds the second row to the selection, so one press of 按钮_删除 removes both lines
    // and every total falls back to zero.
    c_->clickRow(1, Qt::ControlModifier);
    c_->click("按钮_删除");
    QCOMPARE(c_->rows(), 0);
    QCOMPARE(c_->label("标签_总量"), QStringLiteral("0"));
    QCOMPARE(c_->label("标签_打折后"), QStringLiteral("0.00"));
    QCOMPARE(c_->text("编辑框_实收"), QStringLiteral("0.00"));
}

void SaleLinesTest::wheelSteppers_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("notches");
    QTest::addColumn<QString>("result");
    // Columns are the box, starting text, wheel notches and expected text; a negative notch steps
    // up by one and a positive one steps down, so 12.50 with −1 gives 13.50.
    QTest::newRow("price up") << "编辑框_单价"
                              << "12.50" << -1 << "13.50";
    QTest::newRow("price down") << "编辑框_单价"
                                << "12.50" << 1 << "11.50";
    QTest::newRow("price short fraction") << "编辑框_单价"
                                          << "12.5" << -1 << "13.5";
    // A price with one decimal keeps one; a price without a point, 7 moved two notches down, comes
    // back with two decimals as 5.00.
    QTest::newRow("price without point") << "编辑框_单价"
                                         << "7" << 2 << "5.00";
    // A step that would take the price below zero is not made, so 0.50 stays 0.50.
    QTest::newRow("price stays at 0") << "编辑框_单价"
                                      << "0.50" << 1 << "0.50";
    // Quantity instead stops at 0: from 1, three notches down give 0, not −2.
    QTest::newRow("quantity to 0 and no further") << "编辑框_数量"
                                                  << "1" << 3 << "0";
    QTest::newRow("quantity up") << "编辑框_数量"
                                 << "1" << -2 << "3";
}

void SaleLinesTest::wheelSteppers() {
    QFETCH(QString, box);
    QFETCH(QString, start);
    QFETCH(int, notches);
    QFETCH(QString, result);
    const QByteArray name = box.toUtf8();
    c_->retype(name.constData(), start);
    QLineEdit* edit = c_->find(name.constData());
    // Sends one notch per iteration, |notches| times, each carrying the sign of notches.
    for (int i = 0; i < std::abs(notches); ++i) CounterTestWindow::wheel(edit, notches > 0 ? 1 : -1);
    QCOMPARE(edit->text(), result);
}

void SaleLinesTest::suggestionsAndNameWheel() {
    auto* combo = c_->find<QComboBox>("组合框_名称");
    // Inserted into the table after the window opened; the popup nonetheless lists it fifth, with
    // its price text as item data.
    QVERIFY(c_->dir->exec(QStringLiteral("INSERT INTO 商品名称 (名称, 单价) VALUES ('打印纸', '12.50')")));
    combo->showPopup();
    QCOMPARE(combo->count(), 5);
    QCOMPARE(combo->itemText(4), QStringLiteral("打印纸"));
    QCOMPARE(combo->itemData(4).toString(), QStringLiteral("12.50"));
    QAbstractItemView* popup = combo->view();
    // Clicks the centre of the fifth item's rectangle in the popup's viewport, as a mouse user
    // would.
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {},
                      popup->visualRect(popup->model()->index(4, 0)).center());
    QCOMPARE(c_->text("编辑框_名称"), QStringLiteral("打印纸"));
    // The price as stored, cents and all.
    QCOMPARE(c_->text("编辑框_单价"), QStringLiteral("12.50"));

    QLineEdit* name = c_->find("编辑框_名称");
    // The wheel on the name box walks the suggestions, up for −1 and down for +1, each time
    // filling in the name and its price, such as xsq-显示器 at 300.00.
    CounterTestWindow::wheel(name, -1);
    QCOMPARE(name->text(), QStringLiteral("dyj-打印机"));
    CounterTestWindow::wheel(name, -1);
    QCOMPARE(name->text(), QStringLiteral("xsq-显示器"));
    QCOMPARE(c_->text("编辑框_单价"), QStringLiteral("300.00"));
    CounterTestWindow::wheel(name, 1);
    CounterTestWindow::wheel(name, 1);
    QCOMPARE(name->text(), QStringLiteral("dyj-打印机"));
    QCOMPARE(combo->currentIndex(), 4);  // the combo box itself did not act on the wheel
}

void SaleLinesTest::discountRatesAndSwitch() {
    auto* rates = c_->find<QComboBox>("组合框_折扣");
    // Rates are text items from 10 down to 1.0; the checks pin the count, both ends, two rates
    // that must be absent and one that must be present.
    QCOMPARE(rates->count(), 89);
    QCOMPARE(rates->itemText(0), QStringLiteral("10"));
    QCOMPARE(rates->itemText(1), QStringLiteral("9.9"));
    QCOMPARE(rates->itemText(88), QStringLiteral("1.0"));
    QCOMPARE(rates->findText(QStringLiteral("8.8")), -1);
    QCOMPARE(rates->findText(QStringLiteral("7.0")), -1);
    QVERIFY(rates->findText(QStringLiteral("8.0")) > 0);

    auto* onOff = c_->find<QCheckBox>("选择框_折扣");
    QTest::mouseClick(onOff, Qt::LeftButton);
    QVERIFY(rates->isEnabled());
    QCOMPARE(rates->currentText(), QStringLiteral("10"));
    // At rate 8.0, 1 × 10 = 10.00 becomes 8.00 in the discounted cell.
    rates->setCurrentIndex(rates->findText(QStringLiteral("8.0")));
    c_->addLine(QStringLiteral("笔"), QStringLiteral("1"), QStringLiteral("10"));
    QCOMPARE(c_->row(0).at(5), QStringLiteral("8.00"));
    QTest::mouseClick(onOff, Qt::LeftButton);
    QVERIFY(!rates->isEnabled());
    // Switching the discount off does not re-price a line already added, and the switch's state is
    // written to 配置文件 at once, as 假.
    QCOMPARE(c_->row(0).at(5), QStringLiteral("8.00"));
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT 折扣 FROM 配置文件")), QStringLiteral("假"));
}

void SaleLinesTest::paymentSwitchIsStored() {
    auto* onOff = c_->find<QCheckBox>("选择框_付款方式");
    // Each click on the payment check box is stored immediately in 配置文件 (假 after the first, 真
    // after the second) and disables or enables the method box.
    QTest::mouseClick(onOff, Qt::LeftButton);
    QVERIFY(!c_->find<QComboBox>("组合框_付款方式")->isEnabled());
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT 付款方式的选中 FROM 配置文件")), QStringLiteral("假"));
    QTest::mouseClick(onOff, Qt::LeftButton);
    QCOMPARE(c_->dir->scalar(QStringLiteral("SELECT 付款方式的选中 FROM 配置文件")), QStringLiteral("真"));
    auto* methods = c_->find<QComboBox>("组合框_付款方式");
    QVERIFY(methods->isEnabled());
    methods->showPopup();
    QAbstractItemView* popup = methods->view();
    // Picking the fourth method in the popup copies its text into 编辑框_付款方式.
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {},
                      popup->visualRect(popup->model()->index(3, 0)).center());
    QCOMPARE(c_->text("编辑框_付款方式"), QStringLiteral("支付宝"));
}

void SaleLinesTest::changeFollowsTheAmountReceived() {
    c_->addLine(QStringLiteral("dyj-打印机"), QStringLiteral("2"), QStringLiteral("80"));
    c_->retype("编辑框_实收", QStringLiteral("200"));
    // Still typing: the change waits for the pause.
    QCOMPARE(c_->text("编辑框_找零"), QStringLiteral("0.00"));
    // QTRY_COMPARE keeps processing events until the change appears: 200 − 160 = 40.00 after the
    // pause.
    QTRY_COMPARE(c_->text("编辑框_找零"), QStringLiteral("40.00"));
    c_->retype("编辑框_实收", QString());
    // An empty amount counts as nothing received, so the change is 0 − 160 = −160.00.
    QTRY_COMPARE(c_->text("编辑框_找零"), QStringLiteral("-160.00"));
    // A save right after typing uses the amount just typed.
    c_->retype("编辑框_实收", QStringLiteral("170"));
    // settleChange updates the change at once, without waiting for the pause: 170 − 160 = 10.00.
    c_->window->payment().settleChange();
    QCOMPARE(c_->text("编辑框_找零"), QStringLiteral("10.00"));
}

void SaleLinesTest::quickAmountShowsChangeAtOnce() {
    QTest::mouseClick(c_->find<QCheckBox>("选择框_折扣"), Qt::LeftButton);
    auto* rates = c_->find<QComboBox>("组合框_折扣");
    rates->setCurrentIndex(rates->findText(QStringLiteral("9.5")));
    // 3 × 10 at rate 9.5 gives a total of 28.50.
    c_->addLine(QStringLiteral("笔"), QStringLiteral("3"), QStringLiteral("10"));
    auto* quick = c_->find<QComboBox>("组合框_实收");
    quick->showPopup();
    QAbstractItemView* popup = quick->view();
    // Choosing the fourth quick amount, 100.00, shows change of 100 − 28.50 = 71.50 at once,
    // without any QTRY wait.
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {},
                      popup->visualRect(popup->model()->index(3, 0)).center());
    QCOMPARE(c_->text("编辑框_实收"), QStringLiteral("100.00"));
    QCOMPARE(c_->text("编辑框_找零"), QStringLiteral("71.50"));
    // One notch up on the received box gives 101, written without decimals, and the change follows
    // at once: 101 − 28.50 = 72.50.
    CounterTestWindow::wheel(c_->find("编辑框_实收"), -1);
    QCOMPARE(c_->text("编辑框_实收"), QStringLiteral("101"));
    QCOMPARE(c_->text("编辑框_找零"), QStringLiteral("72.50"));
}

void SaleLinesTest::timeEditingStopsTheClock() {
    auto* onOff = c_->find<QCheckBox>("选择框_修改时间");
    auto* clock = c_->find<QTimer>("时钟1");
    QLineEdit* time = c_->find("编辑框_时间");
    QVERIFY(time->isReadOnly());
    // Checking the box makes the time box editable and stops 时钟1.
    QTest::mouseClick(onOff, Qt::LeftButton);
    QVERIFY(!time->isReadOnly());
    QVERIFY(!clock->isActive());
    c_->retype("编辑框_时间", QStringLiteral("2024-03-05  10:00:00"));
    // Unchecking returns the box to read-only and restarts 时钟1 with a 999 ms interval.
    QTest::mouseClick(onOff, Qt::LeftButton);
    QVERIFY(time->isReadOnly());
    QVERIFY(clock->isActive());
    QCOMPARE(clock->interval(), 999);
}

QTEST_MAIN(SaleLinesTest)
#include "tst_salelines.moc"
