/*
 * Checks the hash-chained journal of changes and the login rules of the store, on a fresh store
 * per test, once for each engine that TestStore::addEngines lists. Each change made through
 * Catalogue, PaymentMethods, Accounts, ShopSettings, SalesBook or SaleReturns must add exactly one
 * entry, and that entry records the actor set with Database::setActor. A refused change must add
 * none. Journal::verify must name the first entry whose row was edited, or whose predecessor was
 * deleted, behind the store's back. The remaining tests cover the hash link kept across
 * resetToBlank, the one-time upgrade of an old password digest to an Argon2id hash, the lock after
 * repeated failures, and passwords with unusual characters.
 */
#include <QtTest>

#include "TestStore.h"
#include "store/Accounts.h"
#include "store/Catalogue.h"
#include "store/Database.h"
#include "store/Journal.h"
#include "store/PaymentMethods.h"
#include "store/PasswordHash.h"
#include "store/SaleReturns.h"
#include "store/SalesBook.h"
#include "store/ShopReset.h"
#include "store/ShopSettings.h"

namespace {

// A fixed moment used as the time of the stored sale, of the return and of every login check, so
// lock waits are measured from it rather than from the clock.
const QDateTime morning(QDate(2026, 12, 13), QTime(9, 0));

// The order counts: everyChangeLeavesOneEntry treats every value from SaleDeleted onward as
// needing a stored sale first. A new sale-related change must therefore go after it, and any other
// change before it. Values travel through the data table as int.
enum class Change {
    ProductAdded,
    PriceChanged,
    ProductRemoved,
    MethodAdded,
    MethodRenamed,
    MethodRemoved,
    UserAdded,
    PermissionChanged,
    UserRemoved,
    SettingChanged,
    ShopTextsChanged,
    SaleDeleted,
    LineCorrected,
    LineAdded,
    LineRemoved,
    GoodsReturned,
};

}  // namespace

class JournalTest : public QObject {
    Q_OBJECT
private slots:
    // Adding the engines as global data makes every test below run once per engine.
    void initTestCase_data() { TestStore::addEngines(); }
    void init();
    void cleanup();

    void everyChangeLeavesOneEntry_data();
    void everyChangeLeavesOneEntry();
    void refusedChangeLeavesNoEntry();
    void changedOrRemovedEntryIsFound_data();
    void changedOrRemovedEntryIsFound();
    void initialisationStartsAChainFromTheOldOne();
    void oldDigestLogsInOnceThenIsHashed();
    void fiveWrongPasswordsLockTheNameAcrossARestart();
    void longAndChinesePasswords_data();
    void longAndChinesePasswords();

private:
    // The sale the journal tests correct, delete and take back.
    qint64 storeSale();
    // A journal that cannot be read shows up as an empty list, so the size checks that follow fail
    // instead of throwing.
    QList<Journal::Entry> entries() { return Journal(*db_).entries({}).value_or(QList<Journal::Entry>()); }

    std::unique_ptr<TestStore> dir_;
    std::unique_ptr<Database> db_;
};

void JournalTest::init() {
    KORVANE_INIT_TEST_STORE(dir_);
    db_ = std::make_unique<Database>();
    QVERIFY2(db_->open(dir_->target()), qPrintable(db_->problem()));
    // Every entry written from here on records this user and till, and everyChangeLeavesOneEntry
    // compares both.
    db_->setActor(QStringLiteral("admin"), QStringLiteral("一号机"));
}

void JournalTest::cleanup() {
    db_.reset();
    dir_.reset();
}

// Stores one receipt with a single line of 2 × 15.00 paid in full by one method. Returns the
// receipt's ID, or 0 when storing or finding it fails; callers check for this with sale > 0.
qint64 JournalTest::storeSale() {
    SalesBook::Sale sale;
    sale.receiptNumber = QStringLiteral("2612130000001");
    sale.time = morning;
    sale.quantity = QStringLiteral("2");
    sale.amount = QStringLiteral("30.00");
    sale.cashier = QStringLiteral("admin");
    sale.lines = {{QStringLiteral("打印机"), QStringLiteral("2"), QStringLiteral("15.00"), QStringLiteral("30.00"),
                   QStringLiteral("30.00"), QString()}};
    sale.payments = {{QStringLiteral("现金"), QStringLiteral("30.00")}};
    if (!SalesBook(*db_).storeSale(sale)) return 0;
    // The ID is looked up by receipt number because storeSale reports only success.
    return SaleReturns(*db_).findReceipt(sale.receiptNumber).value_or(0);
}

void JournalTest::everyChangeLeavesOneEntry_data() {
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("before");  // a part of it; "" for none
    QTest::addColumn<QString>("after");
    // Casts each row's enum to int and turns the byte strings into QString as UTF-8, to match the
    // columns above.
    const auto row = [](const char* name, Change change, const char* kind, const char* before, const char* after) {
        QTest::newRow(name) << static_cast<int>(change) << QString::fromUtf8(kind) << QString::fromUtf8(before)
                            << QString::fromUtf8(after);
    };
    row("product added", Change::ProductAdded, "商品", "", "名称=可乐 单价=3.00");
    row("price changed", Change::PriceChanged, "商品", "单价=3.00", "单价=3.50");
    row("product removed", Change::ProductRemoved, "商品", "名称=可乐", "");
    row("payment method added", Change::MethodAdded, "付款方式", "", "银联");
    row("payment method renamed", Change::MethodRenamed, "付款方式", "银联", "云闪付");
    row("payment method removed", Change::MethodRemoved, "付款方式", "银联", "");
    row("user added", Change::UserAdded, "用户", "", "用户名=小王 权限=普通用户");
    row("permission and password changed", Change::PermissionChanged, "用户", "权限=普通用户", "权限=管理员 密码已更改");
    row("user removed", Change::UserRemoved, "用户", "用户名=小王", "");
    row("shop setting", Change::SettingChanged, "店铺设置", "打印单价=真", "打印单价=假");
    row("shop name and notes", Change::ShopTextsChanged, "店铺设置", "店名=科瓦内便利店", "店名=新店");
    row("sale deleted", Change::SaleDeleted, "删除销售记录", "单号=2612130000001", "");
    row("line corrected", Change::LineCorrected, "修改销售记录", "打印机 × 2", "打印机 × 1");
    row("line added", Change::LineAdded, "修改销售记录", "", "纸 × 3");
    row("line removed", Change::LineRemoved, "修改销售记录", "打印机 × 2", "");
    // The return's entry carries the sale's receipt number with a suffix, so the expected after
    // text is only a part of it.
    row("goods returned", Change::GoodsReturned, "退货", "", "单号=2612130000001-退1");
}

void JournalTest::everyChangeLeavesOneEntry() {
    QFETCH(int, change);
    QFETCH(QString, kind);
    QFETCH(QString, before);
    QFETCH(QString, after);
    Catalogue catalogue(*db_);
    PaymentMethods methods(*db_);
    Accounts accounts(*db_);
    SalesBook book(*db_);
    // What the change works on is there first; only the change itself is looked at.
    qint64 product = 0;
    qint64 method = 0;
    qint64 user = 0;
    qint64 sale = 0;
    qint64 line = 0;
    const auto c = static_cast<Change>(change);
    // Only changes that modify or remove something create their target first; for the other
    // changes the IDs stay 0.
    if (c == Change::PriceChanged || c == Change::ProductRemoved) {
        QVERIFY(catalogue.add(QStringLiteral("可乐"), QStringLiteral("3")));
        // max(ID) picks the row just added, which relies on new rows getting the highest ID.
        product = db_->query(QStringLiteral("SELECT max(ID) AS id FROM 商品名称")).integer(QStringLiteral("id"));
    }
    if (c == Change::MethodRenamed || c == Change::MethodRemoved) {
        QVERIFY(methods.add(QStringLiteral("银联")));
        method = db_->query(QStringLiteral("SELECT max(ID) AS id FROM 付款方式")).integer(QStringLiteral("id"));
    }
    if (c == Change::PermissionChanged || c == Change::UserRemoved) {
        QCOMPARE(accounts.add(QStringLiteral("小王"), Accounts::ordinaryUser(), QStringLiteral("pw")), Accounts::Result::Done);
        user = db_->query(QStringLiteral("SELECT max(ID) AS id FROM 用户登录")).integer(QStringLiteral("id"));
    }
    // By the enum's order this covers SaleDeleted through GoodsReturned.
    if (c >= Change::SaleDeleted) {
        sale = storeSale();
        QVERIFY(sale > 0);
        // The sale has one line, so the smallest line ID on it is that line.
        line = db_->query(QStringLiteral("SELECT min(ID) AS id FROM 销售详情 WHERE 关联 = ?"), {sale}).integer(QStringLiteral("id"));
    }
    // Counted after the setup, so the entries the setup itself writes are left out of the
    // comparison.
    const qsizetype earlier = entries().size();

    switch (c) {
        case Change::ProductAdded: QVERIFY(catalogue.add(QStringLiteral("可乐"), QStringLiteral("3"))); break;
        case Change::PriceChanged: QVERIFY(catalogue.change(product, QStringLiteral("可乐"), QStringLiteral("3.5"))); break;
        case Change::ProductRemoved: QVERIFY(catalogue.remove(product)); break;
        case Change::MethodAdded: QVERIFY(methods.add(QStringLiteral("银联"))); break;
        case Change::MethodRenamed: QVERIFY(methods.rename(method, QStringLiteral("云闪付"))); break;
        case Change::MethodRemoved: QVERIFY(methods.remove(method)); break;
        case Change::UserAdded:
            // The password carries a marker that the scan at the end looks for in every entry.
            QCOMPARE(accounts.add(QStringLiteral("小王"), Accounts::ordinaryUser(), QStringLiteral("秘密pw")), Accounts::Result::Done);
            break;
        case Change::PermissionChanged:
            // The expected after text notes that the password changed, but the value itself must
            // not appear.
            QCOMPARE(accounts.modify(user, Accounts::administrator(), QStringLiteral("秘密pw")), Accounts::Result::Done);
            break;
        case Change::UserRemoved: QCOMPARE(accounts.remove(user), Accounts::Result::Done); break;
        case Change::SettingChanged: QVERIFY(ShopSettings(*db_).writeSwitch(ShopSetting::PrintUnitPrice, false)); break;
        case Change::ShopTextsChanged: QVERIFY(ShopSettings(*db_).saveShopTexts(QStringLiteral("新店"), QStringLiteral("欢迎"))); break;
        case Change::SaleDeleted: QVERIFY(book.deleteSale(sale)); break;
        case Change::LineCorrected:
            QVERIFY(book.changeLine(sale, line, SalesBook::makeLine(QStringLiteral("打印机"), QStringLiteral("1"), QStringLiteral("15"),
                                                                    false, QString(), QString())));
            break;
        case Change::LineAdded:
            QVERIFY(book.addLine(sale, SalesBook::makeLine(QStringLiteral("纸"), QStringLiteral("3"), QStringLiteral("1"), false,
                                                           QString(), QString())) > 0);
            break;
        case Change::LineRemoved: QVERIFY(book.removeLine(sale, line)); break;
        case Change::GoodsReturned: {
            SaleReturns returns(*db_);
            // The return names the sale, one unit of its only line at 15.00, a method and a time a
            // minute after the sale. When storeReturn refuses, problem() explains why.
            QVERIFY2(returns.storeReturn({sale, {{QStringLiteral("打印机"), QStringLiteral("15.00"), 1}}, QStringLiteral("现金"),
                                          morning.addSecs(60), QStringLiteral("admin"), QStringLiteral("一号机"), QString()}),
                     qPrintable(returns.problem()));
            break;
        }
    }

    const QList<Journal::Entry> all = entries();
    // Exactly one new entry, and it is the last one read, so entries() must come back in the order
    // they were written.
    QCOMPARE(all.size(), earlier + 1);
    const Journal::Entry& entry = all.last();
    QCOMPARE(entry.kind, kind);
    QCOMPARE(entry.user, QStringLiteral("admin"));
    QCOMPARE(entry.till, QStringLiteral("一号机"));
    // An empty expectation means the field must be empty, not merely contain an empty string.
    if (before.isEmpty())
        QCOMPARE(entry.before, QString());
    else
        QVERIFY2(entry.before.contains(before), qPrintable(entry.before));
    if (after.isEmpty())
        QCOMPARE(entry.after, QString());
    else
        QVERIFY2(entry.after.contains(after), qPrintable(entry.after));
    // A password never reaches the journal, not even hashed.
    for (const Journal::Entry& any : all)
        for (const QString& text : {any.what, any.before, any.after})
            QVERIFY(!text.contains(QStringLiteral("秘密")) && !text.contains(QStringLiteral("$argon2")));
    // A firstBroken ID of 0 means verify found every entry's hash and link in order; value() also
    // requires that verify ran at all.
    QCOMPARE(Journal(*db_).verify().value().firstBroken.id, qint64(0));
}

void JournalTest::refusedChangeLeavesNoEntry() {
    QVERIFY(Catalogue(*db_).add(QStringLiteral("可乐"), QStringLiteral("3"), QStringLiteral("6901234567892")));
    const qsizetype before = entries().size();
    // A second product with the same barcode is refused, and so is its entry.
    QVERIFY(!Catalogue(*db_).add(QStringLiteral("雪碧"), QStringLiteral("3"), QStringLiteral("6901234567892")));
    // The refused add writes no entry, so the entry is tied to the change succeeding.
    QCOMPARE(entries().size(), before);
}

void JournalTest::changedOrRemovedEntryIsFound_data() {
    QTest::addColumn<QString>("tampering");  // %1: the second entry's ID
    QTest::addColumn<int>("brokenEntry");    // which of the three is named: 1 the second, 2 the third
    // Editing a stored field of the second entry makes the hash recomputed from it differ from the
    // stored hash.
    QTest::newRow("content changed") << "UPDATE 操作日志 SET 之后 = '单价=0.01' WHERE ID = %1" << 1;
    QTest::newRow("time changed") << "UPDATE 操作日志 SET 时间 = '2020-01-01 00:00:00' WHERE ID = %1" << 1;
    // Overwriting both the content and the hash of the second entry is still reported at that
    // entry, so verify checks more than the stored hash.
    QTest::newRow("hash made to match") << "UPDATE 操作日志 SET 内容 = 'x', 哈希 = 'x' WHERE ID = %1" << 1;
    // Deleting the second entry is reported at the third, whose previous hash no longer matches
    // the entry now before it.
    QTest::newRow("entry removed") << "DELETE FROM 操作日志 WHERE ID = %1" << 2;
}

void JournalTest::changedOrRemovedEntryIsFound() {
    QFETCH(QString, tampering);
    QFETCH(int, brokenEntry);
    Catalogue catalogue(*db_);
    QVERIFY(catalogue.add(QStringLiteral("可乐"), QStringLiteral("3")));
    QVERIFY(catalogue.add(QStringLiteral("雪碧"), QStringLiteral("3")));
    QVERIFY(catalogue.add(QStringLiteral("芬达"), QStringLiteral("3")));
    const QList<Journal::Entry> made = entries();
    QCOMPARE(made.size(), 3);
    QCOMPARE(Journal(*db_).verify().value().firstBroken.id, qint64(0));
    // dir_->exec runs the SQL directly on the store, outside Database and Journal. The %1 is
    // replaced by the second entry's ID.
    QVERIFY(dir_->exec(tampering.arg(made[1].id)));
    const std::optional<Journal::Check> check = Journal(*db_).verify();
    QVERIFY(check);
    // brokenEntry indexes the list read before the change, so a deleted entry's successor can
    // still be named.
    QCOMPARE(check->firstBroken.id, made[brokenEntry].id);
}

void JournalTest::initialisationStartsAChainFromTheOldOne() {
    QVERIFY(Catalogue(*db_).add(QStringLiteral("可乐"), QStringLiteral("3")));
    // The hash of the newest entry before the reset; value() requires the read to succeed.
    const QString oldEnd = Journal(*db_).lastHash().value();
    QVERIFY(!oldEnd.isEmpty());
    QString problem;
    // resetToBlank reports a failure's text through problem.
    QVERIFY2(resetToBlank(*db_, &problem), qPrintable(problem));
    const QList<Journal::Entry> fresh = entries();
    QCOMPARE(fresh.size(), 1);
    QCOMPARE(fresh.first().kind, QStringLiteral("数据初始化"));
    // The reset's single entry links to the last hash of the journal it replaced, so the chain
    // continues across the reset and verify passes on the new journal alone.
    QCOMPARE(fresh.first().previousHash, oldEnd);
    QCOMPARE(Journal(*db_).verify().value().firstBroken.id, qint64(0));
}

void JournalTest::oldDigestLogsInOnceThenIsHashed() {
    // A blank database's admin has the old digest of the empty password.
    const QString stored = dir_->scalar(QStringLiteral("SELECT 密码 FROM 用户登录 WHERE 用户名 = 'admin'"));
    QVERIFY(PasswordHash::isOldDigest(stored));
    Accounts accounts(*db_);
    QString permission;
    // The empty password matches the old digest, and this first accepted login rewrites the stored
    // value.
    QCOMPARE(accounts.checkLogin(QStringLiteral("admin"), QString(), permission, morning), Accounts::Login::Accepted);
    const QString hashed = dir_->scalar(QStringLiteral("SELECT 密码 FROM 用户登录 WHERE 用户名 = 'admin'"));
    // Argon2id hashes are stored in their standard encoded form, which starts with this prefix.
    QVERIFY2(hashed.startsWith(QStringLiteral("$argon2id$")), qPrintable(hashed));
    // From here on logins are checked against the new hash: the same empty password passes and "x"
    // fails.
    QCOMPARE(accounts.checkLogin(QStringLiteral("admin"), QString(), permission, morning), Accounts::Login::Accepted);
    QCOMPARE(accounts.checkLogin(QStringLiteral("admin"), QStringLiteral("x"), permission, morning), Accounts::Login::Refused);
    // Logged in again, the hash stays as it is.
    QCOMPARE(accounts.checkLogin(QStringLiteral("admin"), QString(), permission, morning), Accounts::Login::Accepted);
    QCOMPARE(dir_->scalar(QStringLiteral("SELECT 密码 FROM 用户登录 WHERE 用户名 = 'admin'")), hashed);
}

void JournalTest::fiveWrongPasswordsLockTheNameAcrossARestart() {
    QString permission;
    int wait = 0;
    // The first allowedFailures - 1 wrong passwords are only refused.
    for (int i = 1; i < Accounts::allowedFailures; ++i)
        QCOMPARE(Accounts(*db_).checkLogin(QStringLiteral("admin"), QStringLiteral("wrong"), permission, morning, &wait),
                 Accounts::Login::Refused);
    // The failure that reaches allowedFailures locks the name even though it is written in
    // capitals, so failures count per name regardless of case. wait then reports the full lock.
    QCOMPARE(Accounts(*db_).checkLogin(QStringLiteral("ADMIN"), QStringLiteral("wrong"), permission, morning, &wait),
             Accounts::Login::Locked);
    QCOMPARE(wait, Accounts::lockSeconds);
    // The program starts again: the name still waits, even with the right password.
    db_.reset();
    // A new Database opened on the same target, so the lock can only come from stored data.
    db_ = std::make_unique<Database>(QStringLiteral("after restart"));
    QVERIFY(db_->open(dir_->target()));
    QCOMPARE(Accounts(*db_).checkLogin(QStringLiteral("admin"), QString(), permission, morning.addSecs(10), &wait),
             Accounts::Login::Locked);
    // Ten seconds into the lock 20 seconds remain, which matches a lockSeconds of 30 counted from
    // the last failure at morning.
    QCOMPARE(wait, 20);
    // Other names are not held up.
    QCOMPARE(Accounts(*db_).add(QStringLiteral("小王"), Accounts::ordinaryUser(), QStringLiteral("pw")), Accounts::Result::Done);
    QCOMPARE(Accounts(*db_).checkLogin(QStringLiteral("小王"), QStringLiteral("pw"), permission, morning.addSecs(10)),
             Accounts::Login::Accepted);
    // Once the wait is over the right password logs in and the count starts afresh.
    QCOMPARE(Accounts(*db_).checkLogin(QStringLiteral("admin"), QString(), permission, morning.addSecs(30)),
             Accounts::Login::Accepted);
    // A wrong password right after this is only refused, since the accepted login restarted the
    // count.
    QCOMPARE(Accounts(*db_).checkLogin(QStringLiteral("admin"), QStringLiteral("wrong"), permission, morning.addSecs(31)),
             Accounts::Login::Refused);
}

void JournalTest::longAndChinesePasswords_data() {
    QTest::addColumn<QString>("password");
    // Two hundred copies of one character, to check that nothing is cut below that length.
    QTest::newRow("200 characters") << QString(200, QChar(u'密'));
    QTest::newRow("quotes and Chinese") << QStringLiteral("它's \"好\" 密码");
    // Leading and trailing blanks are part of the password and are not trimmed.
    QTest::newRow("blanks kept") << QStringLiteral("  pw  ");
}

void JournalTest::longAndChinesePasswords() {
    QFETCH(QString, password);
    Accounts accounts(*db_);
    QCOMPARE(accounts.add(QStringLiteral("小王"), Accounts::ordinaryUser(), password), Accounts::Result::Done);
    QString permission;
    QCOMPARE(accounts.checkLogin(QStringLiteral("小王"), password, permission, morning), Accounts::Login::Accepted);
    // Dropping the last character must fail. For the blanks row that is a trailing blank; for the
    // long row it is the 200th character.
    QCOMPARE(accounts.checkLogin(QStringLiteral("小王"), password.left(password.size() - 1), permission, morning),
             Accounts::Login::Refused);
}

QTEST_GUILESS_MAIN(JournalTest)
#include "tst_journal.moc"
