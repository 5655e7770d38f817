#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "CounterTestWindow.h"
#include "counter/NumberFormatDialog.h"
#include "receipt/LogoWindow.h"
#include "receipt/PrinterDialog.h"
#include "records/QueryDialog.h"
#include "records/SaleDetailsWindow.h"
#include "records/SalesRecordsWindow.h"
#include "settings/AddUserDialog.h"
#include "settings/CustomerWindow.h"
#include "settings/ModifyUserDialog.h"
#include "settings/PaymentMethodWindow.h"
#include "settings/SettingsWindow.h"
#include "startup/LoginWindow.h"

// Every field a user types into or picks from has a name, as a screen reader speaks it and as a
// tool that looks a field up by its label finds it.
class FieldNamesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void counterDropDownsCarryTheirLabels_data();
    void counterDropDownsCarryTheirLabels();
    void everyWindowNamesItsFields_data();
    void everyWindowNamesItsFields();

private:
    QWidget* openWindow(const QString& type);

    std::unique_ptr<CounterTestWindow> c_;
    std::vector<std::unique_ptr<QWidget>> windows_;
    PrintOptions options_;
};

namespace {

QString spokenName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// The label Qt reports for a field (a label whose buddy it is), if any.
QString labelledBy(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    const auto labels = accessible ? accessible->relations(QAccessible::Label)
                                   : QList<QPair<QAccessibleInterface*, QAccessible::Relation>>();
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

bool isField(const QWidget* widget) {
    // The line edit inside a spin box is named by the spin box, which is checked itself.
    if (qobject_cast<const QLineEdit*>(widget))
        return !qobject_cast<QAbstractSpinBox*>(widget->parentWidget());
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}

}  // namespace

void FieldNamesTest::init() {
    c_ = std::make_unique<CounterTestWindow>();
    QVERIFY(c_->dir->isValid());
    QVERIFY(c_->open());
}

void FieldNamesTest::cleanup() {
    windows_.clear();
    VERIFY_PROMPTS_SETTLED(c_->platform.prompts);
    c_.reset();
}

void FieldNamesTest::counterDropDownsCarryTheirLabels_data() {
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("caption");  // the label's or switch's text
    QTest::addColumn<QString>("name");     // what a screen reader says: the caption without its colon
    QTest::addColumn<bool>("byLabel");     // else by the switch in front of it
    QTest::newRow("名称") << "组合框_名称" << "编辑框_名称" << "名称：" << "名称" << true;
    QTest::newRow("实收") << "组合框_实收" << "编辑框_实收" << "实收：" << "实收" << true;
    QTest::newRow("收银员") << "组合框_收银员" << "编辑框_收银员" << "收银员：" << "收银员" << true;
    QTest::newRow("付款方式") << "组合框_付款方式" << "编辑框_付款方式" << "付款方式：" << "付款方式" << false;
    QTest::newRow("电话") << "组合框_电话" << "编辑框_电话" << "电话" << "电话" << false;
    QTest::newRow("客户") << "组合框_客户" << "编辑框_客户" << "客户" << "客户" << false;
}

void FieldNamesTest::counterDropDownsCarryTheirLabels() {
    QFETCH(QString, combo);
    QFETCH(QString, edit);
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QFETCH(bool, byLabel);
    // The edit box, where the typing goes, speaks the name itself.
    QCOMPARE(spokenName(control<QLineEdit>(c_->window.get(), edit)), name);
    // On Linux a combo box speaks its text; its name is its accessible name, and a label in
    // front of it is reported as its label, as for a plain field.
    auto* box = control<QComboBox>(c_->window.get(), combo);
    QCOMPARE(box->accessibleName(), name);
    if (byLabel) QCOMPARE(labelledBy(box), caption);
    QCOMPARE(labelledBy(c_->find("编辑框_数量")), QStringLiteral("数量："));
}

QWidget* FieldNamesTest::openWindow(const QString& type) {
    MainWindow* counter = c_->window.get();
    Database& db = *c_->db;
    FakePlatform& platform = c_->platform;
    const CurrentUser admin{QStringLiteral("admin"), QStringLiteral("管理员")};
    QWidget* window = nullptr;
    if (type == QStringLiteral("MainWindow")) return counter;
    if (type == QStringLiteral("SettingsWindow")) return counter->openSettings();
    if (type == QStringLiteral("NumberFormatDialog")) return counter->openNumberFormatDialog(counter);
    if (type == QStringLiteral("LoginWindow")) window = new LoginWindow(db, platform.prompts, platform.time);
    if (type == QStringLiteral("AddUserDialog")) window = new AddUserDialog(db, platform.prompts);
    if (type == QStringLiteral("ModifyUserDialog"))
        window =
            new ModifyUserDialog(db, platform.prompts, 11, QStringLiteral("admin"), QStringLiteral("管理员"));
    if (type == QStringLiteral("CustomerWindow")) window = new CustomerWindow(db, platform.prompts);
    if (type == QStringLiteral("PaymentMethodWindow")) window = new PaymentMethodWindow(db, platform.prompts);
    if (type == QStringLiteral("SaleDetailsWindow")) window = new SaleDetailsWindow(platform, db, admin, 401);
    if (type == QStringLiteral("LogoWindow")) window = new LogoWindow(db, platform.prompts, options_);
    if (type == QStringLiteral("PrinterDialog"))
        window = new PrinterDialog(platform.printers, platform.prompts);
    if (type == QStringLiteral("SalesRecordsWindow") || type == QStringLiteral("QueryDialog")) {
        auto* records = new SalesRecordsWindow(platform, db, admin);
        windows_.emplace_back(records);
        if (type == QStringLiteral("SalesRecordsWindow")) return records;
        return new QueryDialog(platform, db, *records);
    }
    if (window) windows_.emplace_back(window);
    return window;
}

void FieldNamesTest::everyWindowNamesItsFields_data() {
    QTest::addColumn<QString>("type");
    for (const char* type :
         {"MainWindow", "LoginWindow", "SettingsWindow", "AddUserDialog", "ModifyUserDialog",
          "CustomerWindow", "PaymentMethodWindow", "NumberFormatDialog", "SalesRecordsWindow", "QueryDialog",
          "SaleDetailsWindow", "LogoWindow", "PrinterDialog"})
        QTest::newRow(type) << QString::fromUtf8(type);
}

void FieldNamesTest::everyWindowNamesItsFields() {
    QFETCH(QString, type);
    QWidget* window = openWindow(type);
    QVERIFY(window);
    QCOMPARE(window->objectName(), type);
    QStringList unnamed;
    int fields = 0;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!isField(widget)) continue;
        ++fields;
        if (widget->accessibleName().isEmpty() && labelledBy(widget).isEmpty())
            unnamed << widget->objectName() + QLatin1Char('/') +
                           QString::fromUtf8(widget->metaObject()->className());
    }
    QVERIFY(fields > 0);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

QTEST_MAIN(FieldNamesTest)
#include "tst_fieldnames.moc"
