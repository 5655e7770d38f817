/*
 * Tests CustomerWindow and PaymentMethodWindow on a fresh data directory whose tables already hold
 * three customers and six payment methods. open() builds the chosen window over a new Database
 * with the fake prompts and waits until it is exposed. Each test then retypes edit boxes, clicks
 * rows and buttons by object name, and compares the visible list columns with the table contents
 * read back through dir_->scalar. Every prompt a step raises is expected first, and cleanup checks
 * that they settled.
 */
#include <QCheckBox>

#include "FakePlatform.h"
#include "ListDriving.h"
#include "TestDataDir.h"
#include "settings/CustomerWindow.h"
#include "settings/PaymentMethodWindow.h"
#include "store/Database.h"

// The customers and payment methods windows, checked in 客户资料 and 付款方式.
class CustomersTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newDatabaseListsTheSeedCustomers();
    void addCustomer_data();
    void addCustomer();
    void modifyTheSelectedCustomer();
    void withoutSelectionNothingChanges();
    void findCustomers_data();
    void findCustomers();
    void emptySearchRepeatsTheLastOne();
    void paymentMethods_data();
    void paymentMethods();

private:
    // Both window types are built the same way, from the Database and the prompt recorder, and are
    // kept as a plain QWidget. Returns null if the database fails to open or the window is never
    // exposed.
    template <typename W>
    W* open() {
        db_ = std::make_unique<Database>();
        if (!db_->open(dir_->databasePath())) return nullptr;
        auto* w = new W(*db_, platform_.prompts);
        window_.reset(w);
        w->show();
        return QTest::qWaitForWindowExposed(w) ? w : nullptr;
    }
    QLineEdit* box(const char* name) const {
        return control<QLineEdit>(window_.get(), QString::fromUtf8(name));
    }
    QTreeView* list() const { return control<QTreeView>(window_.get(), QStringLiteral("超级列表框1")); }
    // Serialises 客户资料 in ID order as name:phone pairs joined by commas. A NULL phone becomes empty
    // text, so the result can be compared as one string.
    QString customers() const {
        return dir_->scalar(
            QStringLiteral("SELECT group_concat(姓名 || ':' || ifnull(电话, ''), ',') FROM "
                           "(SELECT * FROM 客户资料 ORDER BY ID)"));
    }

    FakePlatform platform_;
    std::unique_ptr<TestDataDir> dir_;
    std::unique_ptr<Database> db_;
    // Destroyed before db_ in cleanup, since the window was built over that database.
    std::unique_ptr<QWidget> window_;
};

void CustomersTest::init() {
    platform_.prompts.reset();
    dir_ = std::make_unique<TestDataDir>();
    // The directory must be usable before any test opens the database on it.
    QVERIFY(dir_->isValid());
}

void CustomersTest::cleanup() {
    VERIFY_PROMPTS_SETTLED(platform_.prompts);
    window_.reset();
    db_.reset();
    dir_.reset();
}

void CustomersTest::newDatabaseListsTheSeedCustomers() {
    CustomerWindow* w = open<CustomerWindow>();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("销售Korvane"));
    // Column 0 holds the IDs 1 to 3 of the seeded customers, in order.
    QCOMPARE(shownColumn(list(), 0), (QStringList{"1", "2", "3"}));
    QCOMPARE(shownColumn(list(), 1), (QStringList{"张三", "李四", "369"}));
    QCOMPARE(shownColumn(list(), 2), (QStringList{"13800000001", "13900000002", "456"}));
}

void CustomersTest::addCustomer_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("message");  // empty: added
    QTest::newRow("name and phone") << "王五"
                                    << "13700000003"
                                    << "";
    QTest::newRow("apostrophe") << "O'Brien"
                                << "0'1"
                                << "";
    // An empty phone is refused with the field named in the message. The boxes keep what was
    // typed, as the else branch below checks.
    QTest::newRow("empty phone") << "王五"
                                 << ""
                                 << "添加失败！\n“电话”不能为空。";
    QTest::newRow("empty name") << ""
                                << "1"
                                << "添加失败！\n“姓名”不能为空。";
    // 51 copies of one character exceed the 50-character limit on the name.
    QTest::newRow("name of 51 characters") << QString(51, QChar(0x738b)) << "1"
                                           << "添加失败！\n“姓名”太长：最多 50 个字，现在是 51 个字。";
}

void CustomersTest::addCustomer() {
    QFETCH(QString, name);
    QFETCH(QString, phone);
    QFETCH(QString, message);
    QVERIFY(open<CustomerWindow>());
    retype(box("编辑框_客户"), name);
    retype(box("编辑框_电话"), phone);
    if (!message.isEmpty()) platform_.prompts.expect(message);
    clickButton(window_.get(), "按钮_添加");
    const QString seed = QStringLiteral("张三:13800000001,李四:13900000002,369:456");
    // On success the new row is appended with ID 4 after the three seeded ones, and both boxes are
    // cleared for the next entry.
    if (message.isEmpty()) {
        QCOMPARE(customers(), seed + QLatin1Char(',') + name + QLatin1Char(':') + phone);
        QCOMPARE(shownColumn(list(), 0).last(), QStringLiteral("4"));
        QCOMPARE(shownColumn(list(), 1).last(), name);
        QVERIFY(box("编辑框_客户")->text().isEmpty());
        QVERIFY(box("编辑框_电话")->text().isEmpty());
    } else {
        QCOMPARE(customers(), seed);
        QCOMPARE(box("编辑框_客户")->text(), name);
        QCOMPARE(box("编辑框_电话")->text(), phone);
    }
}

void CustomersTest::modifyTheSelectedCustomer() {
    QVERIFY(open<CustomerWindow>());
    // Clicking a row copies its name and phone into the edit boxes. Modify then writes them back
    // to that same row.
    clickRow(list(), 1);
    QCOMPARE(box("编辑框_客户")->text(), QStringLiteral("李四"));
    QCOMPARE(box("编辑框_电话")->text(), QStringLiteral("13900000002"));
    retype(box("编辑框_电话"), QStringLiteral("010-1234"));
    clickButton(window_.get(), "按钮_修改");
    QCOMPARE(customers(), QStringLiteral("张三:13800000001,李四:010-1234,369:456"));
    QCOMPARE(shownColumn(list(), 2), (QStringList{"13800000001", "010-1234", "456"}));

    // Emptying the name is refused by the table: nothing changes.
    clickRow(list(), 0);
    box("编辑框_客户")->clear();
    platform_.prompts.expect(QStringLiteral("数据添加失败\n“姓名”不能为空。"));
    clickButton(window_.get(), "按钮_修改");
    QCOMPARE(customers(), QStringLiteral("张三:13800000001,李四:010-1234,369:456"));

    clickRow(list(), 2);
    // Deleting the third row removes customer 369. The two remaining IDs stay 1 and 2.
    clickButton(window_.get(), "按钮_删除");
    QCOMPARE(customers(), QStringLiteral("张三:13800000001,李四:010-1234"));
    QCOMPARE(shownColumn(list(), 0), (QStringList{"1", "2"}));
}

void CustomersTest::withoutSelectionNothingChanges() {
    QVERIFY(open<CustomerWindow>());
    retype(box("编辑框_客户"), QStringLiteral("张三"));
    // Delete with no row selected removes nothing but still clears the name box.
    clickButton(window_.get(), "按钮_删除");
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT count(*) FROM 客户资料")), QStringLiteral("3"));
    QVERIFY(box("编辑框_客户")->text().isEmpty());
    retype(box("编辑框_客户"), QStringLiteral("无名"));
    retype(box("编辑框_电话"), QStringLiteral("1"));
    // Modify without a selected row leaves the table untouched and raises no prompt.
    clickButton(window_.get(), "按钮_修改");
    QCOMPARE(customers(), QStringLiteral("张三:13800000001,李四:13900000002,369:456"));
}

void CustomersTest::findCustomers_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<bool>("byPart");
    QTest::addColumn<QStringList>("found");
    // With byPart set, a fragment matches anywhere: "3" finds only 369, since neither seeded name
    // contains it.
    QTest::newRow("part of a name") << "3"
                                    << "" << true << QStringList{"369"};
    // Without byPart the name must match whole, so "36" does not find 369.
    QTest::newRow("exact name, no part") << "36"
                                         << "" << false << QStringList{};
    QTest::newRow("exact name") << "李四"
                                << "" << false << QStringList{"李四"};
    // "0000000" occurs inside both seeded phone numbers, 13800000001 and 13900000002.
    QTest::newRow("part of a phone") << ""
                                     << "0000000" << true << QStringList{"张三", "李四"};
    QTest::newRow("exact phone") << ""
                                 << "456" << false << QStringList{"369"};
    // When both boxes are filled only the name is searched: "张" finds 张三 even though phone 456
    // belongs to 369.
    QTest::newRow("the name wins") << "张"
                                   << "456" << true << QStringList{"张三"};
    // "%" and "_" are matched as plain characters, not as LIKE wildcards, so only the name that
    // contains "%" is found.
    QTest::newRow("percent is literal") << "%"
                                        << "" << true << QStringList{"O'Brien 50%"};
    QTest::newRow("underscore is literal") << "_"
                                           << "" << true << QStringList{};
    QTest::newRow("apostrophe") << "O'Brien 50%"
                                << "" << false << QStringList{"O'Brien 50%"};
}

void CustomersTest::findCustomers() {
    QFETCH(QString, name);
    QFETCH(QString, phone);
    QFETCH(bool, byPart);
    QFETCH(QStringList, found);
    // Adds a fourth customer whose name holds an apostrophe and a percent sign, written with a
    // doubled quote in SQL.
    QVERIFY(dir_->exec(QStringLiteral("INSERT INTO 客户资料 (姓名, 电话) VALUES ('O''Brien 50%', '99')")));
    QVERIFY(open<CustomerWindow>());
    retype(box("编辑框3"), name);
    retype(box("编辑框4"), phone);
    control<QCheckBox>(window_.get(), QStringLiteral("选择框1"))->setChecked(byPart);
    clickButton(window_.get(), "按钮__查询");
    QCOMPARE(shownColumn(list(), 1), found);
    // The search leaves the name box as it was typed.
    QCOMPARE(box("编辑框3")->text(), name);
}

// Querying with both boxes empty runs the previous search again. A row inserted in between with
// phone 456 therefore shows up next to 369.
void CustomersTest::emptySearchRepeatsTheLastOne() {
    QVERIFY(open<CustomerWindow>());
    retype(box("编辑框4"), QStringLiteral("456"));
    clickButton(window_.get(), "按钮__查询");
    QCOMPARE(shownColumn(list(), 1), QStringList{"369"});
    QVERIFY(dir_->exec(QStringLiteral("INSERT INTO 客户资料 (姓名, 电话) VALUES ('新客', '456')")));
    box("编辑框4")->clear();
    clickButton(window_.get(), "按钮__查询");
    QCOMPARE(shownColumn(list(), 1), (QStringList{"369", "新客"}));
}

void CustomersTest::paymentMethods_data() {
    QTest::addColumn<int>("row");  // -1: none selected
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    // The six seeded methods in ID order; each row below gives what the table must hold after its
    // step.
    const QString seed = QStringLiteral("现金,微信,QQ红包,支付宝,银行卡,财付通");
    QTest::newRow("add") << -1 << "Jack's 卡"
                         << "按钮_添加"
                         << "" << seed + QStringLiteral(",Jack's 卡");
    // Duplicates are accepted: a second 现金 is appended without a prompt.
    QTest::newRow("add a duplicate") << -1 << "现金"
                                     << "按钮_添加"
                                     << "" << seed + QStringLiteral(",现金");
    QTest::newRow("add empty") << -1 << ""
                               << "按钮_添加"
                               << "不能为空" << seed;
    QTest::newRow("add 51 characters") << -1 << QString(51, QLatin1Char('p')) << "按钮_添加"
                                       << "添加失败！\n“方式”太长：最多 50 个字，现在是 51 个字。" << seed;
    // Renaming row 1 updates it in place, so the order by ID is unchanged.
    QTest::newRow("modify keeps the order")
        << 1 << "微信支付"
        << "按钮_修改"
        << "" << QStringLiteral("现金,微信支付,QQ红包,支付宝,银行卡,财付通");
    QTest::newRow("modify to empty") << 1 << ""
                                     << "按钮_修改"
                                     << "数据修改失败\n“方式”不能为空。" << seed;
    // Modify or delete with no row selected leaves the table as seeded and raises no prompt.
    QTest::newRow("modify without a row") << -1 << "x"
                                          << "按钮_修改"
                                          << "" << seed;
    QTest::newRow("delete") << 0 << ""
                            << "按钮_删除"
                            << "" << QStringLiteral("微信,QQ红包,支付宝,银行卡,财付通");
    QTest::newRow("delete without a row") << -1 << ""
                                          << "按钮_删除"
                                          << "" << seed;
}

void CustomersTest::paymentMethods() {
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(QString, button);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    PaymentMethodWindow* w = open<PaymentMethodWindow>();
    QVERIFY(w);
    QCOMPARE(shownColumn(list(), 1).join(QLatin1Char(',')),
             QStringLiteral("现金,微信,QQ红包,支付宝,银行卡,财付通"));
    QCOMPARE(shownColumn(list(), 0).last(), QStringLiteral("6"));
    // Clicking a row must load its name into 编辑框1 before the test retypes it.
    if (row >= 0) {
        clickRow(list(), row);
        QCOMPARE(box("编辑框1")->text(), shownColumn(list(), 1).at(row));
    }
    retype(box("编辑框1"), text);
    if (!message.isEmpty()) platform_.prompts.expect(message);
    // The button name comes from the data row as a QString, so it is converted to UTF-8 for the
    // helper.
    clickButton(w, button.toUtf8().constData());
    // Both the stored table and the visible list must match the expected order after every action.
    QCOMPARE(dir_->scalar(QStringLiteral(
                 "SELECT group_concat(方式, ',') FROM (SELECT 方式 FROM 付款方式 ORDER BY ID)")),
             stored);
    QCOMPARE(shownColumn(list(), 1).join(QLatin1Char(',')), stored);
}

QTEST_MAIN(CustomersTest)
#include "tst_customers.moc"
