/*
 * Qt Test cases for DailyCloseDialog, run once for each database engine added in
 * initTestCase_data, over a store filled by fixture::storeDay. init adds two ordinary users, 甲 and
 * 乙, writes a korvane.ini naming this till, and fixes the fake clock at closedAt, so "today" is
 * the fixture day. Small helpers find controls by object name, pick combo entries, retype boxes
 * key by key, read list rows and query 日结记录. Every confirmation or message must be queued on the
 * prompt fake before the click that raises it, and cleanup checks that the queue is settled before
 * it frees the database and then the store.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "FakePlatform.h"
#include "FixtureDay.h"
#include "Gui.h"
#include "ReadWorkbook.h"
#include "TestStore.h"
#include "records/DailyCloseDialog.h"
#include "store/Accounts.h"
#include "store/Database.h"
#include "store/SalesBook.h"

namespace {

// The user every dialog is opened as unless a test passes another.
const CurrentUser administrator{QStringLiteral("admin"), QStringLiteral("管理员")};
// Where the fake clock stands; it also comes back as the stored 结账时间 and inside the status text.
const QString closedAt = QStringLiteral("2026-12-12 21:00:00");

}  // namespace

// The daily close (日结) as a shop keeper does it, on both engines, over the hand-computed day of
// FixtureDay.h; this till is 一号机.
class DailyCloseTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { TestStore::addEngines(); }
    void init();
    void cleanup();

    void opensOnTodayAndThisTill();
    void showsTheDaysFigures_data();
    void showsTheDaysFigures();
    void drawerIsCountedToTheCent_data();
    void drawerIsCountedToTheCent();
    void closeRefusesWhatIsNotMoney_data();
    void closeRefusesWhatIsNotMoney();
    void closeIsRecordedOnceAndShownAgain();
    void anotherTillClosingTheSameDayIsRefused();
    void cashierClosesOnlyTheirOwnTakings();
    void dayWithoutSalesClosesAtZero();
    void exportHasTheFigures();

private:
    // Shows a dialog over db_, or over the connection passed in, for the given user and the store
    // directory; the unique_ptr lets a test reset it to close it and open it again.
    std::unique_ptr<DailyCloseDialog> open(const CurrentUser& user = administrator, Database* db = nullptr) {
        auto dialog =
            std::make_unique<DailyCloseDialog>(platform_, db ? *db : *db_, user, store_->dir().path());
        dialog->show();
        return dialog;
    }
    template <typename T = QLabel>
    static T* find(QWidget* dialog, const char* name) {
        T* found = control<T>(dialog, QString::fromUtf8(name));
        if (!found) qWarning("no control %s", name);
        return found;
    }
    static QString label(QWidget* dialog, const char* name) { return find(dialog, name)->text(); }
    // Selects by exact item text and fails the test if the combo has no such item.
    static void choose(QWidget* dialog, const char* combo, const QString& text) {
        auto* box = find<QComboBox>(dialog, combo);
        const int index = box->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        box->setCurrentIndex(index);
    }
    // Replaces what the box holds by typing, as a user does after selecting it all.
    static void retype(QWidget* dialog, const char* name, const QString& text) {
        auto* box = find<QLineEdit>(dialog, name);
        // Focus first, so the typed keys go to this box; Backspace on the selection clears it, so
        // an empty text leaves the box empty.
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        typeText(box, text);
    }
    static void click(QWidget* dialog, const char* name) {
        QTest::mouseClick(find<QPushButton>(dialog, name), Qt::LeftButton);
    }
    // Each row of a list as its cells joined by blanks.
    static QStringList listRows(QWidget* dialog, const char* name) {
        const QAbstractItemModel* model = find<QTreeView>(dialog, name)->model();
        QStringList rows;
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            // Cells are read through the model's display data as strings.
            for (int c = 0; c < model->columnCount(); ++c) cells << model->index(r, c).data().toString();
            rows << cells.join(QLatin1Char(' '));
        }
        return rows;
    }
    // Runs SELECT what FROM 日结记录, so it serves both for counting records and for reading back
    // columns joined into one string.
    QString closes(const QString& what = QStringLiteral("count(*)")) const {
        return store_->scalar(QStringLiteral("SELECT %1 FROM 日结记录").arg(what));
    }
    // Answers the confirmation, and the offer to print after a close that went through.
    void expectClose(bool confirmed = true, bool recorded = true) {
        // The confirmation is matched by its start only; the offer to print comes only after a
        // confirmed close that was recorded, and it is declined.
        platform_.prompts.expectStartingWith(QStringLiteral("确定结账吗？"),
                                             confirmed ? MessageAnswer::Yes : MessageAnswer::No);
        if (confirmed && recorded)
            platform_.prompts.expect(QStringLiteral("结账成功！是否打印日结单？"), MessageAnswer::No);
    }

    FakePlatform platform_;
    std::unique_ptr<TestStore> store_;
    // The connection every dialog uses unless another is passed to open().
    std::unique_ptr<Database> db_;
};

void DailyCloseTest::init() {
    KORVANE_INIT_TEST_STORE(store_);
    db_ = std::make_unique<Database>();
    QVERIFY2(db_->open(store_->target()), qPrintable(db_->problem()));
    QString problem;
    // storeDay must store at least one record; otherwise its problem text fails the test.
    QVERIFY2(fixture::storeDay(*db_, &problem) > 0, qPrintable(problem));
    Accounts accounts(*db_);
    // Two ordinary users with an empty password, so the cashier list has names beyond the
    // fixture's own.
    QCOMPARE(accounts.add(QStringLiteral("甲"), Accounts::ordinaryUser(), QString()), Accounts::Result::Done);
    QCOMPARE(accounts.add(QStringLiteral("乙"), Accounts::ordinaryUser(), QString()), Accounts::Result::Done);
    QFile ini(store_->dir().file(QStringLiteral("korvane.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[till]\nname=\xe4\xb8\x80\xe5\x8f\xb7\xe6\x9c\xba\n");  // 一号机
    // Fixing the clock makes the dialog open on the fixture day.
    platform_.time.set(QDateTime::fromString(closedAt, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void DailyCloseTest::cleanup() {
    VERIFY_PROMPTS_SETTLED(platform_.prompts);
    platform_.prompts.reset();
    // The database closes before the store that holds it is destroyed.
    db_.reset();
    store_.reset();
}

void DailyCloseTest::opensOnTodayAndThisTill() {
    auto dialog = open();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("日结"));
    // The date box starts on fixture::day, the date of the fixed clock.
    QCOMPARE(find<QDateEdit>(dialog.get(), "日期框_日结日期")->date(), fixture::day);
    auto* tills = find<QComboBox>(dialog.get(), "组合框_收银台");
    QStringList names;
    for (int i = 0; i < tills->count(); ++i) names << tills->itemText(i);
    // The day's tills and this one, which need not have sold anything.
    QCOMPARE(names, (QStringList{"全部", "一号机", "二号机"}));
    QCOMPARE(tills->currentText(), QStringLiteral("一号机"));
    // On a day with no sales, only 全部 and this till remain in the list.
    find<QDateEdit>(dialog.get(), "日期框_日结日期")->setDate(fixture::day.addDays(1));
    names.clear();
    for (int i = 0; i < tills->count(); ++i) names << tills->itemText(i);
    QCOMPARE(names, (QStringList{"全部", "一号机"}));
    auto* cashiers = find<QComboBox>(dialog.get(), "组合框_收银员");
    // The administrator may pick any cashier and starts on 全部.
    QVERIFY(cashiers->isEnabled());
    QCOMPARE(cashiers->currentText(), QStringLiteral("全部"));
    QVERIFY(cashiers->findText(QStringLiteral("乙")) > 0);
}

void DailyCloseTest::showsTheDaysFigures_data() {
    QTest::addColumn<QString>("till");
    QTest::addColumn<QString>("cashier");
    // sales | returns | before discount | discounts | charged | refunds | net | cash the drawer should hold
    QTest::addColumn<QStringList>("figures");
    QTest::addColumn<QStringList>("byMethod");
    QTest::addColumn<QStringList>("byCashier");
    // Whole shop: 80.30 - 3.55 = 76.75 charged, 76.75 - 13.50 = 63.25 net, and 63.25 - 26.00
    // WeChat - 8.80 unrecorded = 28.45 in cash; the cashier rows 27.25 + 36.00 add up to the same
    // 63.25.
    QTest::newRow("the whole shop") << "全部"
                                    << "全部" << QStringList{"3",     "1",     "80.30", "3.55",
                                                             "76.75", "13.50", "63.25", "28.45"}
                                    << QStringList{"微信 26.00", "未记录 8.80", "现金 28.45"}
                                    << QStringList{"乙 1 0 36.00", "甲 2 1 27.25"};
    // This till: 35.50 - 3.55 = 31.95, less 13.50 refunded, is 18.45 net, all of it in cash.
    QTest::newRow("this till") << "一号机"
                               << "全部"
                               << QStringList{"1", "1", "35.50", "3.55", "31.95", "13.50", "18.45", "18.45"}
                               << QStringList{"现金 18.45"} << QStringList{"甲 1 1 18.45"};
    QTest::newRow("one cashier") << "全部"
                                 << "乙"
                                 << QStringList{"1", "0", "36.00", "0.00", "36.00", "0.00", "36.00", "10.00"}
                                 << QStringList{"微信 26.00", "现金 10.00"} << QStringList{"乙 1 0 36.00"};
    // 甲 sold nothing on 二号机, so every figure is zero and both lists are empty.
    QTest::newRow("nobody's takings")
        << "二号机"
        << "甲" << QStringList{"0", "0", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"} << QStringList{}
        << QStringList{};
}

void DailyCloseTest::showsTheDaysFigures() {
    QFETCH(QString, till);
    QFETCH(QString, cashier);
    QFETCH(QStringList, figures);
    QFETCH(QStringList, byMethod);
    QFETCH(QStringList, byCashier);
    auto dialog = open();
    choose(dialog.get(), "组合框_收银台", till);
    choose(dialog.get(), "组合框_收银员", cashier);
    QWidget* d = dialog.get();
    QCOMPARE((QStringList{label(d, "标签_销售笔数"), label(d, "标签_退货笔数"), label(d, "标签_折前金额"),
                          label(d, "标签_折扣金额"), label(d, "标签_实收金额"), label(d, "标签_退款金额"),
                          label(d, "标签_净收入"), label(d, "标签_应有现金")}),
             figures);
    QCOMPARE(listRows(d, "列表框_付款方式"), byMethod);
    QCOMPARE(listRows(d, "列表框_收银员"), byCashier);
    // The float starts at 0.00 and the day at 未结账.
    QCOMPARE(find<QLineEdit>(d, "编辑框_备用金")->text(), QStringLiteral("0.00"));
    QCOMPARE(label(d, "标签_结账状态"), QStringLiteral("未结账"));
    // A sale stored meanwhile shows at the next 查询.
    QVERIFY(SalesBook(*db_).storeSale(
        fixture::sale("2612120000009", QTime(20, 0), "乙", "一号机", "1", "1.00",
                      {fixture::line("纸", "1", "1.00", "1.00", "1.00")}, {{"现金", "1.00"}})));
    click(d, "按钮_查询");
    // The new sale is 乙's on 一号机, so only filters on 二号机 or on 甲 leave it out of the count.
    const bool counted = till != QStringLiteral("二号机") && cashier != QStringLiteral("甲");
    QCOMPARE(label(d, "标签_销售笔数").toInt(), figures[0].toInt() + (counted ? 1 : 0));
}

void DailyCloseTest::drawerIsCountedToTheCent_data() {
    QTest::addColumn<QString>("cashFloat");
    QTest::addColumn<QString>("counted");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("difference");
    QTest::addColumn<QString>("hint");
    // This till took 31.95 in cash and paid 13.50 back: 18.45.
    QTest::newRow("short") << "200"
                           << "218"
                           << "218.45"
                           << "-0.45"
                           << "";
    // Expected cash is float + 18.45 and difference is counted - expected: 200.5 + 18.45 = 218.95,
    // and 220 - 218.95 = 1.05.
    QTest::newRow("over") << "200.5"
                          << "220"
                          << "218.95"
                          << "1.05"
                          << "";
    QTest::newRow("exact, no float") << "0"
                                     << "18.45"
                                     << "18.45"
                                     << "0.00"
                                     << "";
    // .5 reads as 0.50: 0.50 + 18.45 = 18.95, and 18.9 - 18.95 = -0.05.
    QTest::newRow("cents only") << ".5"
                                << "18.9"
                                << "18.95"
                                << "-0.05"
                                << "";
    // Full-width digits and the full-width point read as ordinary ones: 100 + 18.45 = 118.45.
    QTest::newRow("full-width digits") << "１００"
                                       << "１１８．４５"
                                       << "118.45"
                                       << "0.00"
                                       << "";
    QTest::newRow("not counted yet") << "200"
                                     << ""
                                     << "218.45"
                                     << ""
                                     << "";
    // A bad count still shows the expected cash but leaves the difference blank, with a hint
    // saying why.
    QTest::newRow("letters") << "200"
                             << "abc"
                             << "218.45"
                             << ""
                             << "实点现金必须是数字！";
    QTest::newRow("negative count") << "200"
                                    << "-5"
                                    << "218.45"
                                    << ""
                                    << "实点现金不能是负数！";
    QTest::newRow("fractions of a cent") << "200"
                                         << "218.455"
                                         << "218.45"
                                         << ""
                                         << "实点现金最多只能有两位小数！";
    // A bad float leaves both the expected cash and the difference blank.
    QTest::newRow("float in letters") << "二百"
                                      << "218"
                                      << ""
                                      << ""
                                      << "备用金必须是数字！";
    // An empty float gets a hint, while an empty count only leaves the difference blank without
    // one.
    QTest::newRow("no float") << ""
                              << "218"
                              << ""
                              << ""
                              << "请输入备用金！";
}

void DailyCloseTest::drawerIsCountedToTheCent() {
    QFETCH(QString, cashFloat);
    QFETCH(QString, counted);
    QFETCH(QString, expected);
    QFETCH(QString, difference);
    QFETCH(QString, hint);
    auto dialog = open();
    retype(dialog.get(), "编辑框_备用金", cashFloat);
    retype(dialog.get(), "编辑框_实点现金", counted);
    QCOMPARE(label(dialog.get(), "标签_应有现金"), expected);
    QCOMPARE(label(dialog.get(), "标签_差额"), difference);
    QCOMPARE(label(dialog.get(), "标签_提示"), hint);
}

void DailyCloseTest::closeRefusesWhatIsNotMoney_data() {
    QTest::addColumn<QString>("cashFloat");
    QTest::addColumn<QString>("counted");
    QTest::addColumn<QString>("problem");
    QTest::newRow("letters") << "200"
                             << "abc"
                             << "实点现金必须是数字！";
    // At 结账, an empty count is refused with a prompt even though no live hint was shown.
    QTest::newRow("not counted") << "200"
                                 << ""
                                 << "请输入实点现金！";
    QTest::newRow("negative float") << "-1"
                                    << "218"
                                    << "备用金不能是负数！";
}

void DailyCloseTest::closeRefusesWhatIsNotMoney() {
    QFETCH(QString, cashFloat);
    QFETCH(QString, counted);
    QFETCH(QString, problem);
    auto dialog = open();
    retype(dialog.get(), "编辑框_备用金", cashFloat);
    retype(dialog.get(), "编辑框_实点现金", counted);
    platform_.prompts.expect(problem);
    click(dialog.get(), "按钮_结账");
    // A refusal records nothing and leaves 结账 available.
    QCOMPARE(closes(), QStringLiteral("0"));
    QVERIFY(find<QPushButton>(dialog.get(), "按钮_结账")->isEnabled());
}

void DailyCloseTest::closeIsRecordedOnceAndShownAgain() {
    auto dialog = open();
    retype(dialog.get(), "编辑框_备用金", QStringLiteral("200"));
    retype(dialog.get(), "编辑框_实点现金", QStringLiteral("218"));
    // Thinking better of it records nothing.
    expectClose(false);
    click(dialog.get(), "按钮_结账");
    QCOMPARE(closes(), QStringLiteral("0"));
    // The confirmation's default button is the negative one.
    QCOMPARE(platform_.prompts.shown().last().message.defaultButton, DefaultButton::Negative);
    expectClose();
    click(dialog.get(), "按钮_结账");
    QCOMPARE(closes(), QStringLiteral("1"));
    // 收银员 is stored as null when closing for all cashiers, hence the coalesce; amounts are stored
    // with two decimals and the closer is the user's name.
    QCOMPARE(
        closes(QStringLiteral(
            "日期 || '|' || 收银台 || '|' || coalesce(收银员, '全部') || '|' || 备用金 || '|' || 应有现金 || "
            "'|' || 实点现金 || '|' || 差额 || '|' || 结账人 || '|' || 结账时间")),
        QStringLiteral("2026-12-12|一号机|全部|200.00|218.45|218.00|-0.45|admin|") + closedAt);
    const QString status = QStringLiteral(
        "已于 2026-12-12 21:00:00 由 admin 结账：备用金 200.00，应有现金 218.45，"
        "实点现金 218.00，差额 -0.45。");
    QCOMPARE(label(dialog.get(), "标签_结账状态"), status);
    // Once a close is recorded, the button is disabled.
    QVERIFY(!find<QPushButton>(dialog.get(), "按钮_结账")->isEnabled());
    dialog.reset();

    // Looked at again: as it was closed, nothing to change.
    dialog = open();
    QCOMPARE(label(dialog.get(), "标签_结账状态"), status);
    QVERIFY(!find<QPushButton>(dialog.get(), "按钮_结账")->isEnabled());
    // Reopened, the counted box is read-only and shows the stored 218.00.
    QVERIFY(find<QLineEdit>(dialog.get(), "编辑框_实点现金")->isReadOnly());
    QCOMPARE(find<QLineEdit>(dialog.get(), "编辑框_实点现金")->text(), QStringLiteral("218.00"));
    QCOMPARE(label(dialog.get(), "标签_差额"), QStringLiteral("-0.45"));
    // The whole shop is a close of its own; it starts from this till's last float.
    choose(dialog.get(), "组合框_收银台", QStringLiteral("全部"));
    QCOMPARE(label(dialog.get(), "标签_结账状态"), QStringLiteral("未结账"));
    QVERIFY(find<QPushButton>(dialog.get(), "按钮_结账")->isEnabled());
    QCOMPARE(find<QLineEdit>(dialog.get(), "编辑框_实点现金")->text(), QString());
    choose(dialog.get(), "组合框_收银台", QStringLiteral("一号机"));
    // On the next day the float box starts from the last close's float, 200.00.
    find<QDateEdit>(dialog.get(), "日期框_日结日期")->setDate(fixture::day.addDays(1));
    QCOMPARE(find<QLineEdit>(dialog.get(), "编辑框_备用金")->text(), QStringLiteral("200.00"));
    dialog.reset();

    // A sale stored after the close: the close stays as it was, and says the drawer no longer matches.
    QVERIFY(SalesBook(*db_).storeSale(
        fixture::sale("2612120000010", QTime(20, 30), "甲", "一号机", "1", "5.00",
                      {fixture::line("纸", "1", "5.00", "5.00", "5.00")}, {{"现金", "5.00"}})));
    dialog = open();
    // 218.45 + 5.00 from the new cash sale = 223.45, and the net income is 18.45 + 5.00 = 23.45.
    QCOMPARE(label(dialog.get(), "标签_结账状态"),
             status + QStringLiteral("\n结账后数据有变动，现在应有现金 223.45。"));
    QCOMPARE(label(dialog.get(), "标签_净收入"), QStringLiteral("23.45"));
}

void DailyCloseTest::anotherTillClosingTheSameDayIsRefused() {
    auto first = open();
    // A second connection to the same store, used by a dialog for another administrator, 店长.
    Database otherTill(QStringLiteral("other till"));
    QVERIFY2(otherTill.open(store_->target()), qPrintable(otherTill.problem()));
    auto second = open(CurrentUser{QStringLiteral("店长"), QStringLiteral("管理员")}, &otherTill);
    for (QWidget* dialog : {first.get(), second.get()}) {
        retype(dialog, "编辑框_备用金", QStringLiteral("100"));
        retype(dialog, "编辑框_实点现金", QStringLiteral("118.45"));
    }
    expectClose();
    click(first.get(), "按钮_结账");
    // The second till still shows the day open, and is told who was first.
    QVERIFY(find<QPushButton>(second.get(), "按钮_结账")->isEnabled());
    // The second close is confirmed but not recorded, so instead of the offer to print it shows
    // who closed first and when.
    expectClose(true, false);
    platform_.prompts.expect(
        QStringLiteral("这一天已经结过账了（admin 于 2026-12-12 21:00:00 结账），不能再次结账。"));
    click(second.get(), "按钮_结账");
    // Exactly one close exists, and it is admin's.
    QCOMPARE(closes(), QStringLiteral("1"));
    QCOMPARE(closes(QStringLiteral("结账人")), QStringLiteral("admin"));
    QVERIFY(label(second.get(), "标签_结账状态")
                .startsWith(QStringLiteral("已于 2026-12-12 21:00:00 由 admin 结账")));
    QVERIFY(!find<QPushButton>(second.get(), "按钮_结账")->isEnabled());
}

void DailyCloseTest::cashierClosesOnlyTheirOwnTakings() {
    // An ordinary user gets a disabled cashier list holding only their own name.
    auto dialog = open(CurrentUser{QStringLiteral("乙"), Accounts::ordinaryUser()});
    auto* cashiers = find<QComboBox>(dialog.get(), "组合框_收银员");
    QVERIFY(!cashiers->isEnabled());
    QCOMPARE(cashiers->count(), 1);
    QCOMPARE(cashiers->currentText(), QStringLiteral("乙"));
    // 乙 sold nothing on this till; on all of them, sale B.
    QCOMPARE(label(dialog.get(), "标签_销售笔数"), QStringLiteral("0"));
    choose(dialog.get(), "组合框_收银台", QStringLiteral("全部"));
    QCOMPARE(label(dialog.get(), "标签_实收金额"), QStringLiteral("36.00"));
    QCOMPARE(listRows(dialog.get(), "列表框_收银员"), QStringList{"乙 1 0 36.00"});
    retype(dialog.get(), "编辑框_实点现金", QStringLiteral("10"));
    expectClose();
    click(dialog.get(), "按钮_结账");
    // 收银台 is null when closing all tills, hence the coalesce; the float stays 0.00, so expected
    // cash is 乙's 10.00 in cash and the difference is 0.00.
    QCOMPARE(
        closes(QStringLiteral(
            "coalesce(收银台, '全部') || '|' || 收银员 || '|' || 应有现金 || '|' || 差额 || '|' || 结账人")),
        QStringLiteral("全部|乙|10.00|0.00|乙"));
}

void DailyCloseTest::dayWithoutSalesClosesAtZero() {
    // No sales on this date, so the expected cash is the float alone: 150 typed, 150.00 stored.
    platform_.time.set(QDateTime(QDate(2026, 1, 1), QTime(22, 0)));
    auto dialog = open();
    QCOMPARE(label(dialog.get(), "标签_销售笔数"), QStringLiteral("0"));
    QCOMPARE(label(dialog.get(), "标签_净收入"), QStringLiteral("0.00"));
    QCOMPARE(label(dialog.get(), "标签_应有现金"), QStringLiteral("0.00"));
    retype(dialog.get(), "编辑框_备用金", QStringLiteral("150"));
    retype(dialog.get(), "编辑框_实点现金", QStringLiteral("150"));
    QCOMPARE(label(dialog.get(), "标签_差额"), QStringLiteral("0.00"));
    expectClose();
    click(dialog.get(), "按钮_结账");
    QCOMPARE(closes(QStringLiteral("日期 || '|' || 应有现金 || '|' || 差额")),
             QStringLiteral("2026-01-01|150.00|0.00"));
}

void DailyCloseTest::exportHasTheFigures() {
    auto dialog = open();
    retype(dialog.get(), "编辑框_备用金", QStringLiteral("200"));
    retype(dialog.get(), "编辑框_实点现金", QStringLiteral("218"));
    // The file dialog answers with a path without extension; the dialog adds .xls, and it proposes
    // a name made of the date in six digits plus 日结.xls.
    const QString path = store_->dir().file(QStringLiteral("日结 一号机"));
    platform_.prompts.expectSaveFile(path);
    platform_.prompts.expect(QStringLiteral("保存成功！\r\n保存在：") + path + QStringLiteral(".xls"));
    click(dialog.get(), "按钮_导出表");
    QCOMPARE(platform_.prompts.fileRequests().last().proposedName, QStringLiteral("261212日结.xls"));
    QStringList rows;
    for (const QJsonValue& row : sheetRows(readWorkbook(path + QStringLiteral(".xls")), 0)) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray()) cells << cell.toString();
        while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
        rows << cells.join(QLatin1Char('|'));
    }
    // The export comes before any close, so the sheet ends with the status 未结账.
    QCOMPARE(
        rows,
        (QStringList{"类别|项目|金额或数量|销售笔数|退货笔数", "日结|日期|2026-12-12", "日结|收银台|一号机",
                     "日结|收银员|全部", "营业额|销售笔数|1", "营业额|退货笔数|1", "营业额|折前金额|35.50",
                     "营业额|折扣|3.55", "营业额|实收|31.95", "营业额|退款|13.50", "营业额|净收入|18.45",
                     "付款方式|现金|18.45", "收银员|甲|18.45|1|1", "钱箱|备用金|200.00",
                     "钱箱|应有现金|218.45", "钱箱|实点现金|218.00", "钱箱|差额|-0.45", "日结|状态|未结账"}));
}

QTEST_MAIN(DailyCloseTest)
#include "tst_dailyclose.moc"
