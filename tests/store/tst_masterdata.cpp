/*
 * Checks master-data operations in the store. Every shop setting written through
 * ShopSettings::write must land in its column of the single 配置文件 row and read back unchanged.
 * Catalogue::findLastStartingWith must treat a prefix as plain text, and Accounts::checkLogin must
 * accept or refuse names and passwords as expected. saveNumberFormat must write its two columns
 * together or not at all. Each test gets a fresh store, opened through Database in init and closed
 * in cleanup.
 */
#include <QTest>

#include "TestStore.h"
#include "store/Accounts.h"
#include "store/Catalogue.h"
#include "store/Database.h"
#include "store/ShopSettings.h"

// The store operations on the shop's master data, checked against the stored rows on each engine.
class MasterDataTest : public QObject {
    Q_OBJECT
private slots:
    // Runs each test once per engine.
    void initTestCase_data() { TestStore::addEngines(); }
    void init();
    void cleanup();
    void settingsLandInTheirColumns_data();
    void settingsLandInTheirColumns();
    void productPrefixIsLiteral_data();
    void productPrefixIsLiteral();
    void logIn_data();
    void logIn();
    void numberFormatChangesTogether();

private:
    std::unique_ptr<TestStore> dir_;
    std::unique_ptr<Database> db_;
};

void MasterDataTest::init() {
    KORVANE_INIT_TEST_STORE(dir_);
    db_ = std::make_unique<Database>();
    QVERIFY2(db_->open(dir_->target()), qPrintable(db_->problem()));
}

void MasterDataTest::cleanup() {
    db_.reset();
    dir_.reset();
}

void MasterDataTest::settingsLandInTheirColumns_data() {
    QTest::addColumn<int>("setting");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    // Each setting is paired with the column it must land in, and the column also names the data
    // row. The values carry an apostrophe, a CR LF pair, a negative and a decimal number, so any
    // quoting or conversion would show in the stored text.
    const struct {
        ShopSetting setting;
        const char* column;
        const char* value;
    } rows[] = {{ShopSetting::ShopName, "店名", "O'Brien 商店"},
                {ShopSetting::Notes, "备注", "a\r\nb"},
                {ShopSetting::NumberFormatMode, "全局单号格式", "2"},
                {ShopSetting::CustomPrefix, "单号格式", "KV"},
                {ShopSetting::PhoneListOn, "电话", "真"},
                {ShopSetting::CustomerListOn, "客户", "真"},
                {ShopSetting::DiscountListOn, "折扣", "真"},
                {ShopSetting::PaymentListOn, "付款方式的选中", "假"},
                {ShopSetting::SaveSalesRecords, "保存销售记录", "假"},
                {ShopSetting::ShowPrintDone, "显示打印完毕", "真"},
                {ShopSetting::AskPrintAgain, "提示再次打印", "真"},
                {ShopSetting::PrintUnitPrice, "打印单价", "假"},
                {ShopSetting::PaperMargin, "纸张边距", "12.9"},
                {ShopSetting::PrintOffset, "打印偏差", "-3"},
                {ShopSetting::RememberedUser, "用户登录", "收银员甲"},
                {ShopSetting::DirectLogin, "直接登录", "1"},
                {ShopSetting::PrintLogo, "是否打印logo", "真"}};
    for (const auto& row : rows)
        QTest::newRow(row.column) << static_cast<int>(row.setting) << QString::fromUtf8(row.column)
                                  << QString::fromUtf8(row.value);
}

void MasterDataTest::settingsLandInTheirColumns() {
    QFETCH(int, setting);
    QFETCH(QString, column);
    QFETCH(QString, value);
    ShopSettings settings(*db_);
    // The setting travels through the data table as int and is cast back here.
    QVERIFY(settings.write(static_cast<ShopSetting>(setting), value));
    // Reads the column straight from the table, bypassing ShopSettings, so that write and read
    // cannot agree on a wrong column.
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM 配置文件 WHERE ID = 1")),
             value);
    QCOMPARE(settings.read(static_cast<ShopSetting>(setting)), std::optional<QString>(value));
}

void MasterDataTest::productPrefixIsLiteral_data() {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("price");
    QTest::newRow("percent") << "a%"
                             << "a%b"
                             << "1.00";
    QTest::newRow("underscore") << "b_"
                                << "b_c"
                                << "3.00";
    QTest::newRow("backslash") << "x\\"
                               << "x\\y"
                               << "5.00";
    // Matching ignores case while the apostrophe is matched as plain text: "o'b" finds "O'Brien".
    QTest::newRow("apostrophe, any case") << "o'b"
                                          << "O'Brien"
                                          << "7.00";
    // "tE" finds "Tea", so case is ignored for ASCII letters too.
    QTest::newRow("ASCII letters without case") << "tE"
                                                << "Tea"
                                                << "8.00";
    QTest::newRow("Chinese") << "茶"
                             << "茶叶"
                             << "9.50";
    // No product in the loop starts with "dy", so this row relies on products already in the blank
    // store, and the one added last among them must be returned.
    QTest::newRow("the last added decides") << "dy"
                                            << "dyx-电源线"
                                            << "6.00";
    // With no match the call still succeeds and found stays empty.
    QTest::newRow("nothing") << "zz"
                             << ""
                             << "";
}

void MasterDataTest::productPrefixIsLiteral() {
    QFETCH(QString, prefix);
    QFETCH(QString, name);
    QFETCH(QString, price);
    // Each literal match is added before a product a wildcard would also match.
    Catalogue catalogue(*db_);
    // Prices are added without two decimals, while the expected prices ("1.00", "9.50") show they
    // come back with two.
    for (const auto& [n, p] : {std::pair{"a%b", "1"},
                               {"axb", "2"},
                               {"b_c", "3"},
                               {"bbc", "4"},
                               {"x\\y", "5"},
                               {"xzy", "6"},
                               {"O'Brien", "7"},
                               {"Tea", "8"},
                               {"茶叶", "9.5"}})
        QVERIFY(catalogue.add(QString::fromUtf8(n), QString::fromUtf8(p)));
    std::optional<Product> found;
    // The return value reports whether the lookup ran; a missing match shows only as the empty
    // optional.
    QVERIFY(catalogue.findLastStartingWith(prefix, found));
    QCOMPARE(found.has_value(), !name.isEmpty());
    if (found) {
        QCOMPARE(found->name, name);
        QCOMPARE(found->price, price);
    }
}

void MasterDataTest::logIn_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("permission");
    // Outcomes are stored as int so they fit a data column.
    const int accepted = static_cast<int>(Accounts::Login::Accepted);
    const int refused = static_cast<int>(Accounts::Login::Refused);
    QTest::newRow("right password") << "admin"
                                    << "" << accepted << "管理员";
    QTest::newRow("name without case") << "ADMIN"
                                       << "" << accepted << "管理员";
    // A wrong password and an unknown name both give Refused and leave the permission empty.
    QTest::newRow("wrong password") << "admin"
                                    << "x" << refused << "";
    QTest::newRow("unknown name") << "nobody"
                                  << "" << refused << "";
    QTest::newRow("new user") << "O'Brien"
                              << "pw" << accepted << "普通用户";
}

void MasterDataTest::logIn() {
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(int, outcome);
    QFETCH(QString, permission);
    Accounts accounts(*db_);
    // Every row first adds a user whose name holds an apostrophe; the "new user" row then logs in
    // with it.
    QCOMPARE(accounts.add(QStringLiteral("O'Brien"), Accounts::ordinaryUser(), QStringLiteral("pw")),
             Accounts::Result::Done);
    QString got;
    // got starts empty and is filled only on an accepted login, which the empty expected
    // permission of the refused rows checks.
    QCOMPARE(static_cast<int>(accounts.checkLogin(name, password, got, QDateTime(QDate(2026, 12, 13), QTime(9, 0)))), outcome);
    QCOMPARE(got, permission);
}

void MasterDataTest::numberFormatChangesTogether() {
    ShopSettings settings(*db_);
    // Passing false stores mode "2" next to the prefix, as the joined read below shows.
    QCOMPARE(settings.saveNumberFormat(false, QStringLiteral("KV")), ShopSettings::NumberFormatSaved::Done);
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT 全局单号格式 || '/' || 单号格式 FROM 配置文件")),
             QStringLiteral("2/KV"));
    // The table refuses an empty prefix; the mode written just before goes back with it.
    QCOMPARE(settings.saveNumberFormat(true, QString()), ShopSettings::NumberFormatSaved::PrefixFailed);
    // The failure leaves its text in Database::problem.
    QVERIFY(!db_->problem().isEmpty());
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT 全局单号格式 || '/' || 单号格式 FROM 配置文件")),
             QStringLiteral("2/KV"));
}

QTEST_GUILESS_MAIN(MasterDataTest)
#include "tst_masterdata.moc"
