/*
 * Opens each window of the till on the smallest screen a till has and checks it from two sides,
 * one data row per window. The first check walks the accessibility tree page by page through any
 * tabs and requires a name on every control a screen reader stops at. The second requires the
 * window's least size and its opening frame to fit the available screen area, with no button or
 * plain label cut short. `moneyReadsAtAGlance` checks that the counter's total and change are
 * large, bold and shown whole, and that the line amounts sit on the right. `init` builds a counter
 * window and a held-sales store for each test. `main` writes an offscreen screen configuration
 * before the application exists.
 */
#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryFile>

#include "../counter/CounterTestWindow.h"
#include "counter/HeldSales.h"
#include "counter/HeldSalesDialog.h"
#include "counter/NumberFormatDialog.h"
#include "counter/SplitPaymentDialog.h"
#include "receipt/LogoWindow.h"
#include "receipt/PrinterDialog.h"
#include "records/BestSellersDialog.h"
#include "records/DailyCloseDialog.h"
#include "records/JournalWindow.h"
#include "records/QueryDialog.h"
#include "records/ReturnDialog.h"
#include "records/SaleDetailsWindow.h"
#include "records/SalesRecordsWindow.h"
#include "settings/AddUserDialog.h"
#include "settings/CustomerWindow.h"
#include "settings/ModifyUserDialog.h"
#include "settings/PaymentMethodWindow.h"
#include "settings/SettingsWindow.h"
#include "startup/LoginWindow.h"

// Every window on the smallest screen a till has, as a screen reader and a cashier two metres
// away see it.
class WindowAccessTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyControlHasAName_data();
    void everyControlHasAName();
    void everyWindowFitsTheScreen_data();
    void everyWindowFitsTheScreen();
    void moneyReadsAtAGlance();

private:
    void addWindows();
    QWidget* openWindow(const QString& type);

    // `init` builds the counter anew for each test. It owns the database, the fake platform and
    // the data folder that the other windows use.
    std::unique_ptr<CounterTestWindow> c_;
    std::unique_ptr<HeldSales> held_;
    // These are the windows `openWindow` creates itself. `cleanup` destroys them first, while the
    // counter and database they were built on still exist.
    std::vector<std::unique_ptr<QWidget>> windows_;
    // These options are handed to `LogoWindow`. Keeping them as a member gives them the test
    // object's lifetime.
    PrintOptions options_;
};

namespace {

// The smallest screen the shop's tills have, in the units windows are laid out in.
const QSize smallScreen(1024, 768);

// These are the roles a screen reader can only announce by their kind, so each of them needs a
// name. Labels, groups and other roles return false and may stay unnamed.
bool needsName(QAccessible::Role role) {
    switch (role) {
        case QAccessible::EditableText:
        case QAccessible::ComboBox:
        case QAccessible::SpinBox:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::Slider:
        case QAccessible::PushButton:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
        case QAccessible::PageTab:
        case QAccessible::List:
        case QAccessible::Table:
        case QAccessible::Tree:
            return true;
        default:
            return false;
    }
}

// The rows and cells of these views belong to the view, so the walk stops at the view.
bool isItemView(QAccessible::Role role) {
    return role == QAccessible::List || role == QAccessible::Table || role == QAccessible::Tree;
}

// This names an offending control as object name, class and role in hex. For example, a push
// button named `按钮_确定` reads `按钮_确定/QPushButton(2b)`.
QString describe(const QAccessibleInterface* node) {
    const QObject* object = node->object();
    return (object ? object->objectName() + QLatin1Char('/') + QString::fromUtf8(object->metaObject()->className())
                   : QStringLiteral("?")) +
           QLatin1Char('(') + QString::number(node->role(), 16) + QLatin1Char(')');
}

// The controls a screen reader reaches under `node` that it could only call by their kind. The
// rows of a list are the list's own; hidden controls (the closed list of a drop-down, another
// tab's page) are not reached.
void collectUnnamed(QAccessibleInterface* node, QStringList& unnamed) {
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        // A child may come back null. An invisible child is skipped together with everything under
        // it.
        if (!child || child->state().invisible) continue;
        if (needsName(child->role()) && child->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << describe(child);
        if (!isItemView(child->role())) collectUnnamed(child, unnamed);
    }
}

QStringList unnamedControls(QWidget* window) {
    QStringList unnamed;
    // A window without an accessible interface yields an empty list and so passes.
    if (QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window)) collectUnnamed(root, unnamed);
    return unnamed;
}

// Texts that do not fit the control showing them: a button, switch or caption cut short.
QStringList clippedTexts(QWidget* window) {
    QStringList clipped;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // `isVisibleTo(window)` leaves out hidden widgets, such as another tab's page.
        if (!widget->isVisibleTo(window)) continue;
        const auto* label = qobject_cast<QLabel*>(widget);
        // Word-wrapped labels, labels showing a picture and empty labels are not checked. Only
        // single-line text labels and buttons are measured.
        const bool plainLabel = label && !label->wordWrap() && label->pixmap().isNull() && !label->text().isEmpty();
        if (!plainLabel && !qobject_cast<QAbstractButton*>(widget)) continue;
        const QSize needed = widget->minimumSizeHint();
        // A control that is smaller than its minimum size hint in either direction is reported.
        // For example, a button 80×30 that needs 96×30 reads "name 80×30 < 96×30".
        if (widget->width() < needed.width() || widget->height() < needed.height())
            clipped << QStringLiteral("%1 %2×%3 < %4×%5")
                           .arg(widget->objectName())
                           .arg(widget->width())
                           .arg(widget->height())
                           .arg(needed.width())
                           .arg(needed.height());
    }
    return clipped;
}

}  // namespace

// The held-sales store lives in the counter's own data folder, so it needs the folder check above
// to pass.
void WindowAccessTest::init() {
    c_ = std::make_unique<CounterTestWindow>();
    QVERIFY(c_->dir->isValid());
    QVERIFY(c_->open());
    held_ = std::make_unique<HeldSales>(c_->dir->path());
}

void WindowAccessTest::cleanup() {
    // The windows go before the prompt check and before the counter, because they hold references
    // to the counter's database and platform.
    windows_.clear();
    VERIFY_PROMPTS_SETTLED(c_->platform.prompts);
    held_.reset();
    c_.reset();
}

// Windows that come from the counter itself return early: they are not stored in `windows_` or
// shown here. Every other window is created with fixed arguments, kept in `windows_` and shown. An
// unknown type gives null, which the caller's `QVERIFY` fails.
QWidget* WindowAccessTest::openWindow(const QString& type) {
    MainWindow* counter = c_->window.get();
    Database& db = *c_->db;
    FakePlatform& platform = c_->platform;
    const QString folder = c_->dir->path();
    const CurrentUser admin{QStringLiteral("admin"), QStringLiteral("管理员")};
    QWidget* window = nullptr;
    if (type == QStringLiteral("MainWindow")) return counter;
    if (type == QStringLiteral("SettingsWindow")) return counter->openSettings();
    if (type == QStringLiteral("NumberFormatDialog")) return counter->openNumberFormatDialog(counter);
    if (type == QStringLiteral("LoginWindow")) window = new LoginWindow(db, platform.prompts, platform.time);
    if (type == QStringLiteral("AddUserDialog")) window = new AddUserDialog(db, platform.prompts);
    if (type == QStringLiteral("ModifyUserDialog"))
        window = new ModifyUserDialog(db, platform.prompts, 11, QStringLiteral("admin"), QStringLiteral("管理员"));
    if (type == QStringLiteral("CustomerWindow")) window = new CustomerWindow(db, platform.prompts);
    if (type == QStringLiteral("PaymentMethodWindow")) window = new PaymentMethodWindow(db, platform.prompts);
    if (type == QStringLiteral("SaleDetailsWindow")) window = new SaleDetailsWindow(platform, db, admin, 401);
    if (type == QStringLiteral("DailyCloseDialog")) window = new DailyCloseDialog(platform, db, admin, folder);
    if (type == QStringLiteral("ReturnDialog")) window = new ReturnDialog(platform, db, admin, folder);
    if (type == QStringLiteral("JournalWindow")) window = new JournalWindow(platform, db);
    if (type == QStringLiteral("BestSellersDialog")) window = new BestSellersDialog(platform, db);
    if (type == QStringLiteral("HeldSalesDialog")) window = new HeldSalesDialog(*held_, platform.prompts);
    if (type == QStringLiteral("SplitPaymentDialog"))
        window = new SplitPaymentDialog(QStringLiteral("128.50"), {QStringLiteral("现金"), QStringLiteral("微信")},
                                        platform.prompts);
    if (type == QStringLiteral("LogoWindow")) window = new LogoWindow(db, platform.prompts, options_);
    if (type == QStringLiteral("PrinterDialog")) window = new PrinterDialog(platform.printers, platform.prompts);
    // `QueryDialog` needs a shown records window to attach to. The records window is stored in
    // `windows_`, but the dialog is not, since the records window owns it.
    if (type == QStringLiteral("SalesRecordsWindow") || type == QStringLiteral("QueryDialog")) {
        auto* records = new SalesRecordsWindow(platform, db, admin);
        windows_.emplace_back(records);
        records->show();
        if (type == QStringLiteral("SalesRecordsWindow")) return records;
        // The records window owns its query dialog.
        window = new QueryDialog(platform, db, *records);
    } else if (window) {
        windows_.emplace_back(window);
    }
    // Showing the window lays it out and makes its controls visible, which the accessibility walk
    // and the size checks both depend on.
    if (window) window->show();
    return window;
}

void WindowAccessTest::addWindows() {
    // The row name and the value are the same text, so `everyControlHasAName` can require each
    // window's object name to equal its row.
    QTest::addColumn<QString>("type");
    for (const char* type :
         {"LoginWindow", "MainWindow", "SettingsWindow", "AddUserDialog", "ModifyUserDialog", "CustomerWindow",
          "PaymentMethodWindow", "NumberFormatDialog", "SalesRecordsWindow", "QueryDialog", "SaleDetailsWindow",
          "BestSellersDialog", "DailyCloseDialog", "ReturnDialog", "JournalWindow", "HeldSalesDialog",
          "SplitPaymentDialog", "LogoWindow", "PrinterDialog"})
        QTest::newRow(type) << QString::fromUtf8(type);
}

void WindowAccessTest::everyControlHasAName_data() {
    addWindows();
}

void WindowAccessTest::everyControlHasAName() {
    QFETCH(QString, type);
    QWidget* window = openWindow(type);
    QVERIFY(window);
    QCOMPARE(window->objectName(), type);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Each page of a window with tabs, as the user turns to it.
    auto* tabs = window->findChild<QTabWidget*>();
    // Without tabs the loop runs once, over the whole window. With tabs, each enabled page is made
    // current, so only that page's controls are visible to the walk.
    for (int page = 0; page < (tabs ? tabs->count() : 1); ++page) {
        if (tabs && !tabs->isTabEnabled(page)) continue;
        if (tabs) tabs->setCurrentIndex(page);
        const QStringList unnamed = unnamedControls(window);
        QVERIFY2(unnamed.isEmpty(), qPrintable(type + QStringLiteral(": ") + unnamed.join(QStringLiteral(", "))));
    }
}

void WindowAccessTest::everyWindowFitsTheScreen_data() {
    addWindows();
}

void WindowAccessTest::everyWindowFitsTheScreen() {
    QFETCH(QString, type);
    QWidget* window = openWindow(type);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The available area leaves out anything the platform reserves, so a window must fit the space
    // it can really use.
    const QRect screen = window->screen()->availableGeometry();
    // The screen size is only pinned under the offscreen platform, where `main` configured it. On
    // a real display the actual screen is used.
    if (QGuiApplication::platformName() == QStringLiteral("offscreen")) QCOMPARE(screen.size(), smallScreen);
    // The least size takes the larger of the size hint and any set minimum in each direction.
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    QVERIFY2(least.width() <= screen.width() && least.height() <= screen.height(),
             qPrintable(QStringLiteral("%1 needs %2×%3").arg(type).arg(least.width()).arg(least.height())));
    // `frameGeometry` includes the window frame, so the whole window has to open on screen, not
    // only its contents.
    QVERIFY2(screen.contains(window->frameGeometry()),
             qPrintable(QStringLiteral("%1 opens at %2×%3").arg(type).arg(window->width()).arg(window->height())));
    const QStringList clipped = clippedTexts(window);
    QVERIFY2(clipped.isEmpty(), qPrintable(type + QStringLiteral(": ") + clipped.join(QStringLiteral(", "))));
}

void WindowAccessTest::moneyReadsAtAGlance() {
    // `pointSizeF` is -1 when the font was set in pixels, which would make the doubling check
    // below meaningless.
    const qreal normal = QApplication::font().pointSizeF();
    QVERIFY(normal > 0);
    const MainWindowUi& ui = c_->window->ui();
    // Three at 1288.5 gives a total of 3865.50. With 5000 paid, the change is 5000 − 3865.50 =
    // 1134.50.
    c_->addLine(QStringLiteral("可乐"), QStringLiteral("3"), QStringLiteral("1288.5"));
    c_->retype("编辑框_实收", QStringLiteral("5000"));
    QCOMPARE(ui.discountedTotal->text(), QStringLiteral("3865.50"));
    // The change follows once the cashier pauses.
    QTRY_COMPARE(ui.change->text(), QStringLiteral("1134.50"));
    for (QWidget* figure : {static_cast<QWidget*>(ui.discountedTotal), static_cast<QWidget*>(ui.change)}) {
        // Each figure must be at least twice the application's font size and bold.
        QVERIFY2(figure->font().pointSizeF() >= 2 * normal, qPrintable(figure->objectName()));
        QVERIFY(figure->font().bold());
        // The whole amount shows, on the smallest screen too.
        const int needed = figure->fontMetrics().horizontalAdvance(ui.change->text());
        QVERIFY2(figure->width() >= needed && figure->height() >= figure->fontMetrics().height(),
                 qPrintable(figure->objectName()));
    }
    // In the sale's lines the amounts line up on the right and show whole.
    // QTreeView keeps its own sizeHintForColumn protected; the item view's is public.
    QAbstractItemView* lines = c_->list();
    // Columns 2 to 5 of the first line must each ask for right alignment and fit their current
    // width.
    for (int column = 2; column <= 5; ++column) {
        const QModelIndex cell = lines->model()->index(0, column);
        QVERIFY(Qt::Alignment(cell.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignRight);
        QVERIFY2(lines->sizeHintForColumn(column) <= c_->list()->columnWidth(column),
                 qPrintable(cell.data().toString()));
    }
}

// The screen configuration has to be in place before `QApplication` is created. The temporary file
// is declared before the application, so it outlives it.
int main(int argc, char** argv) {
    // Under the offscreen platform the screen is 1024 × 768 (times QT_SCALE_FACTOR, which lays
    // windows out in the same 1024 × 768).
    QTemporaryFile screens;
    // This only applies when the platform variable is exactly `offscreen`. A platform that already
    // names a configuration is left alone.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && screens.open()) {
        bool ok = false;
        const double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
        // An unset, unreadable or non-positive `QT_SCALE_FACTOR` counts as 1. A factor of 2 writes
        // a 2048×1536 screen, which is 1024×768 again in layout units.
        const double factor = ok && scale > 0 ? scale : 1.0;
        screens.write(QStringLiteral(R"({"screens": [{"name": "till", "x": 0, "y": 0, "width": %1, "height": %2,
                                         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                          .arg(qRound(smallScreen.width() * factor))
                          .arg(qRound(smallScreen.height() * factor))
                          .toUtf8());
        screens.close();
        // This points the offscreen platform at the written file. It only works because the
        // application reads the variable later.
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    }
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    WindowAccessTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowaccess.moc"
