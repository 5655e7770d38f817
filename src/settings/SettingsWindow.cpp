/*
 * Builds the settings dialog from three tabs and forwards their signals under the same names, so
 * callers connect to the window alone. The user's administrator flag decides which buttons work
 * and whether the print tab can be shown. Each tab's list is filled by tabChosen when that tab
 * becomes current, not in the constructor.
 */
#include "settings/SettingsWindow.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/Platform.h"
#include "settings/PrintSettingsTab.h"
#include "settings/ProductsTab.h"
#include "settings/UsersTab.h"
#include "widgets/AccessibleNames.h"
#include "widgets/Named.h"
#include "widgets/ScreenFit.h"

SettingsWindow::SettingsWindow(Platform& platform, Database& db, CurrentUser user, PrintOptions& printOptions,
                               bool& saveSalesRecords, const QString& receiptNumber, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("SettingsWindow"));
    setWindowTitle(QStringLiteral("销售Korvane"));
    resize(417, 511);

    Prompter& prompter = platform.prompter();
    tabs_ = named(new QTabWidget(this), "高级选择夹1");
    printTab_ = new PrintSettingsTab(db, prompter, printOptions, saveSalesRecords, tabs_);
    productsTab_ = new ProductsTab(db, prompter, tabs_);
    usersTab_ = new UsersTab(db, prompter, user, tabs_);
    tabs_->addTab(printTab_, QStringLiteral("打印设置"));
    tabs_->addTab(productsTab_, QStringLiteral("设置常用商品名"));
    tabs_->addTab(usersTab_, QStringLiteral("设置用户（收银员）"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tabs_);

    // Signal-to-signal connections: each tab's request passes straight out of the window.
    connect(printTab_, &PrintSettingsTab::shopTextsSaved, this, &SettingsWindow::shopTextsSaved);
    connect(printTab_, &PrintSettingsTab::logoWindowRequested, this, &SettingsWindow::logoWindowRequested);
    connect(printTab_, &PrintSettingsTab::numberFormatRequested, this,
            &SettingsWindow::numberFormatRequested);
    connect(printTab_, &PrintSettingsTab::printerDialogRequested, this,
            &SettingsWindow::printerDialogRequested);
    connect(printTab_, &PrintSettingsTab::importLegacyRequested, this,
            &SettingsWindow::importLegacyRequested);
    connect(printTab_, &PrintSettingsTab::restoreRequested, this, &SettingsWindow::restoreRequested);
    connect(printTab_, &PrintSettingsTab::migrationRequested, this, &SettingsWindow::migrationRequested);
    connect(productsTab_, &ProductsTab::productsChanged, this, &SettingsWindow::productsChanged);

    const bool administrator = user.isAdministrator();
    productsTab_->allowChanges(administrator);
    usersTab_->allowChanges(administrator);
    printTab_->allowImport(administrator);
    // The print tab is loaded after allowImport has set its buttons, and the receipt number shown
    // is the one the caller passed in.
    printTab_->load();
    printTab_->showReceiptNumber(receiptNumber);

    // Every choice of a tab, the first one made here included, fills its list afresh.
    connect(tabs_, &QTabWidget::currentChanged, this, &SettingsWindow::tabChosen);
    // A non-administrator's switch to the products tab fires tabChosen and fills its list. An
    // administrator opens on the print tab, for which tabChosen fills nothing.
    if (!administrator) {
        // A disabled tab cannot be clicked, but code could still make it current; tabChosen
        // catches that case.
        tabs_->setTabEnabled(PrintTab, false);
        tabs_->setCurrentIndex(ProductTab);
    }
    nameInputsAfterLabels(this);
    fitOnScreen(this);
}

void SettingsWindow::showReceiptNumber(const QString& number) {
    printTab_->showReceiptNumber(number);
}

void SettingsWindow::tabChosen(int index) {
    // A switched-off tab is never shown, however it was chosen.
    if (!tabs_->isTabEnabled(index)) {
        // Switching to the products tab fires currentChanged again, and that second call fills the
        // product list.
        tabs_->setCurrentIndex(ProductTab);
        return;
    }
    if (index == ProductTab) productsTab_->fillProductList();
    // On each visit the user list is refilled without keeping an old selection.
    if (index == UserTab) usersTab_->refreshUsers(false);
}
