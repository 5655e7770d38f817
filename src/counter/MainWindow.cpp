/*
 * Builds the counter window and joins its helpers. The type-ahead, sale lines, barcode scanner,
 * payment panel, receipt numbering, saver, receipt output, customer lists, sale actions and
 * backups all share the one ui_ and database, and they talk through signals wired in the
 * constructor. openCounter() does the loading after construction: the user's permission, the
 * lists, the shop settings, the clock, watching other tills and backups. A sale goes from the
 * lines through the payment panel to storeSale(). The print path reaches storeSale() only after
 * the shortfall check and a claimed receipt number. Settings, records and migration windows opened
 * here can ask for a restart through restartRequested.
 */
#include "counter/MainWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QFileInfo>
#include <QShortcut>
#include <QTimer>
#include <QUrl>

#include "counter/AutomaticBackups.h"
#include "counter/CustomerChoosers.h"
#include "counter/NumberFormatDialog.h"
#include "counter/PaymentPanel.h"
#include "counter/ProductTypeAhead.h"
#include "counter/BarcodeScan.h"
#include "counter/SaleActions.h"
#include "counter/ReceiptNumbering.h"
#include "devices/CashDrawer.h"
#include "platform/OffTheWindow.h"
#include "platform/TillSettings.h"
#include "settings/ServerSettingsDialog.h"
#include "store/ServerMigration.h"
#include "counter/SaleLines.h"
#include "counter/SaleSaver.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "receipt/LogoWindow.h"
#include "receipt/PrinterDialog.h"
#include "receipt/ReceiptOutput.h"
#include "records/DailyCloseDialog.h"
#include "records/JournalWindow.h"
#include "records/LegacyDataImport.h"
#include "records/SalesRecordsWindow.h"
#include "settings/CustomerWindow.h"
#include "settings/PaymentMethodWindow.h"
#include "settings/RestoreFromBackup.h"
#include "settings/SettingsWindow.h"
#include "store/Accounts.h"
#include "store/ConfigReaders.h"
#include "store/Database.h"
#include "store/Journal.h"
#include "store/NumberRules.h"
#include "store/PaymentMethods.h"
#include "store/ShopSettings.h"
#include "store/StoreProblem.h"
#include "store/TextRules.h"
#include "widgets/DropDownEdit.h"
#include "widgets/QueryFill.h"

namespace {

// Candidate programs are tried in this order by startFirstInstalled, and only the first one
// installed is started.
const QStringList calculators = {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                 QStringLiteral("mate-calc"),        QStringLiteral("galculator"),
                                 QStringLiteral("qalculate-gtk"),    QStringLiteral("xcalc")};
const QStringList textEditors = {QStringLiteral("gnome-text-editor"),
                                 QStringLiteral("gedit"),
                                 QStringLiteral("kwrite"),
                                 QStringLiteral("kate"),
                                 QStringLiteral("mousepad"),
                                 QStringLiteral("pluma"),
                                 QStringLiteral("xed"),
                                 QStringLiteral("featherpad"),
                                 QStringLiteral("leafpad")};

}  // namespace

// Without a given data folder, a local database's own folder serves as one; a server database
// keeps the empty value as given.
MainWindow::MainWindow(Platform& platform, Database& db, CurrentUser user, QWidget* parent, QString dataDirectory)
    : QMainWindow(parent),
      platform_(platform),
      db_(db),
      user_(std::move(user)),
      dataDirectory_(dataDirectory.isEmpty() && !db.engine().isServer() ? QFileInfo(db.path()).absolutePath()
                                                                         : std::move(dataDirectory)) {
    ui_.build(this);
    Prompter& prompter = platform_.prompter();
    typeAhead_ = new ProductTypeAhead(db_, prompter, ui_, this);
    lines_ = new SaleLines(db_, prompter, ui_, *typeAhead_, this);
    // Installed after the type-ahead, so it sees the keys first.
    new BarcodeScan(db_, prompter, ui_, *typeAhead_, *lines_, this);
    payment_ = new PaymentPanel(db_, prompter, ui_, *lines_, this);
    numbering_ = new ReceiptNumbering(db_, prompter, platform_.clock(), *ui_.receiptNumber, this);
    // The saver reads saveSalesRecords_ through a callback, so a value reread later by
    // readShopOptions applies to the next save without rebuilding the saver.
    saver_ = new SaleSaver(
        db_, prompter, platform_.clock(), ui_, *lines_, *numbering_, [this] { return saveSalesRecords_; },
        this);
    // The till's name comes from the till's own settings and goes both into the saver and into the
    // journal's actor.
    const QString till = TillSettings(dataDirectory_).tillName();
    saver_->setTill(till);
    // The journal names who changed what, at which till.
    db_.setActor(user_.name, till);
    // Each change to the amount due rewrites the received amount in the payment panel.
    connect(lines_, &SaleLines::amountDueChanged, payment_, &PaymentPanel::writeReceived);
    connect(this, &MainWindow::enterPressed, this, &MainWindow::enterInCounter);
    connect(ui_.saveOnlyButton, &QPushButton::clicked, this, &MainWindow::saveSale);
    receipts_ =
        new ReceiptOutput(platform_, db_, printOptions_, this, [this] { return receiptContent(); }, dataDirectory_);
    // The shortfall check applies only when there are lines. storeSale is handed to ReceiptOutput
    // as the step that stores the sale.
    const auto printAndSave = [this] {
        if (lines_->lineCount() > 0 && !shortfallAccepted()) return;
        // The number printed is the number stored, whichever till stores first.
        if (!saver_->claimNumber()) return;
        receipts_->printAndSaveSale([this] { return storeSale(); });
        ui_.name->setFocus();
    };
    connect(ui_.printButton, &QPushButton::clicked, this, printAndSave);
    connect(this, &MainWindow::f5Pressed, this, printAndSave);
    connect(ui_.previewButton, &QPushButton::clicked, receipts_, &ReceiptOutput::openPreview);
    customers_ = new CustomerChoosers(db_, prompter, ui_, this);
    connect(ui_.setCustomerButton, &QPushButton::clicked, this, &MainWindow::openCustomers);
    connect(ui_.paymentButton, &QPushButton::clicked, this, &MainWindow::openPaymentMethods);

    // Window shortcuts fire only while this window is active, so Enter in a dialog opened from
    // here stays the dialog's own.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        // Both Return and the keypad's Enter emit enterPressed, which enterInCounter then routes
        // by focus.
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, &MainWindow::enterPressed);
    }
    connect(ui_.drawerAction, &QAction::triggered, this, &MainWindow::openCashDrawer);
    actions_ = new SaleActions(platform_, db_, ui_, *lines_, *payment_, *saver_, dataDirectory_, this);
    connect(ui_.cancelSaleButton, &QPushButton::clicked, actions_, &SaleActions::cancelSale);
    connect(ui_.splitButton, &QPushButton::clicked, actions_, &SaleActions::splitPayment);
    // A split no longer fits once the lines change.
    connect(lines_, &SaleLines::amountDueChanged, this, [this] {
        if (saver_->isSplit()) actions_->dropSplit();
    });
    connect(ui_.holdButton, &QPushButton::clicked, actions_, &SaleActions::holdSale);
    connect(ui_.recallButton, &QPushButton::clicked, actions_, &SaleActions::recallSale);
    // Returns get the current user, whose permission openCounter fills in.
    connect(ui_.returnButton, &QPushButton::clicked, this, [this] { actions_->returnGoods(user_); });
    connect(ui_.dailyCloseAction, &QAction::triggered, this, &MainWindow::openDailyClose);
    connect(ui_.journalAction, &QAction::triggered, this, &MainWindow::openJournal);
    auto* f8 = new QShortcut(QKeySequence(Qt::Key_F8), this);
    connect(f8, &QShortcut::activated, this, &MainWindow::openCashDrawer);
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, &MainWindow::f5Pressed);
    // The amount received has a key of its own (its label's tooltip names it).
    auto* f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
    connect(f4, &QShortcut::activated, this, [this] {
        ui_.received->setFocus(Qt::ShortcutFocusReason);
        ui_.received->selectAll();
    });

    connect(ui_.clock, &QTimer::timeout, this, &MainWindow::showClock);
    connect(ui_.recordsAction, &QAction::triggered, this, &MainWindow::openSalesRecords);
    connect(ui_.settingsAction, &QAction::triggered, this, &MainWindow::openSettings);
    // The calculator and editor actions start the first installed program from the lists above, or
    // tell the cashier that none was found.
    connect(ui_.calculatorAction, &QAction::triggered, this, [this] {
        startFirstInstalled(
            calculators, QStringLiteral("没有找到计算器程序，请先安装一个计算器（例如 gnome-calculator）。"));
    });
    connect(ui_.editorAction, &QAction::triggered, this, [this] {
        startFirstInstalled(textEditors,
                            QStringLiteral("没有找到文本编辑器，请先安装一个文本编辑器（例如 gedit）。"));
    });
    connect(ui_.contactAction, &QAction::triggered, this, [this] {
        if (!platform_.shell().openUrl(QUrl(QStringLiteral("https://korvane.example/contact"))))
            platform_.prompter().tell(this, QStringLiteral("无法打开网页浏览器。"), MessageIcon::Warning);
    });
    connect(ui_.aboutAction, &QAction::triggered, this, &MainWindow::showAbout);
    // Backups are only created here; they begin watching in openCounter.
    backups_ = new AutomaticBackups(platform_, db_, dataDirectory_, this);
}

MainWindow::~MainWindow() = default;

void MainWindow::openCounter() {
    Prompter& prompter = platform_.prompter();
    // A failed lookup is told, and the user then goes on with an empty permission text.
    const std::optional<QString> permission = Accounts(db_).permissionOf(user_.name);
    if (!permission) prompter.tell(this, QStringLiteral("查询失败！"));
    user_.permission = permission.value_or(QString());
    setWindowTitle(QStringLiteral("Korvanev3.2          收银员：") + user_.name + QLatin1Char('(') +
                   user_.permission + QLatin1Char(')'));

    ui_.cashier->setText(user_.name);
    // A user who is not an administrator can neither pick another cashier nor save without
    // printing.
    if (!user_.isAdministrator()) {
        ui_.cashierCombo->setEnabled(false);
        ui_.saveOnlyButton->setEnabled(false);
    }

    numbering_->readNumberFormatMode();

    fillComboFromRows(*ui_.paymentCombo, PaymentMethods(db_).all(), 0, false, prompter, this);
    // The payment field starts at 现金, the same text storeSale compares with when it decides
    // whether to open the drawer.
    ui_.payment->setText(QStringLiteral("现金"));

    ui_.notes->setPlainText(readConfigText(db_, prompter, ShopSetting::Notes, this));
    ui_.shopName->setText(readConfigText(db_, prompter, ShopSetting::ShopName, this));
    numbering_->initialReceiptNumber();

    // Each stored switch is applied only when its text is exactly 真 or 假. This runs before
    // customers_->start(), which reads the switch states to fill the lists.
    applyOption(ShopSetting::PhoneListOn, ui_.phoneSwitch, {ui_.phoneCombo});
    applyOption(ShopSetting::CustomerListOn, ui_.customerSwitch, {ui_.customerCombo});
    applyOption(ShopSetting::DiscountListOn, ui_.discountSwitch, {ui_.discountCombo});
    applyOption(ShopSetting::PaymentListOn, ui_.paymentSwitch, {ui_.paymentCombo});
    customers_->start();

    readShopOptions();

    ui_.deleteButton->setEnabled(false);
    ui_.modifyButton->setEnabled(false);
    ui_.name->setFocus();

    fillComboFromRows(*ui_.cashierCombo, Accounts(db_).users(), 0, true, prompter, this);

    // The time shows at once, not only at the clock's first tick.
    showClock();
    ui_.clock->start();

    // Other tills' changes to the shop's lists and settings show here without a restart.
    if (!followingOtherTills_) {
        // The flag keeps a second call to openCounter from registering a second watcher.
        followingOtherTills_ = true;
        db_.watchChanges(this, [this](const QString& table) { followOtherTill(table); });
    }
    backups_->start();
}

void MainWindow::readShopOptions() {
    Prompter& prompter = platform_.prompter();
    printOptions_ = readPrintOptions(db_, prompter, this);
    saveSalesRecords_ = readConfigFlag(db_, prompter, ShopSetting::SaveSalesRecords, this);
}

void MainWindow::followOtherTill(const QString& table) {
    // The empty name: the connection was renewed and anything may have changed.
    const auto touched = [&table](const char* name) { return table.isEmpty() || table == QString::fromUtf8(name); };
    Prompter& prompter = platform_.prompter();
    if (touched("付款方式")) fillComboFromRows(*ui_.paymentCombo, PaymentMethods(db_).all(), 0, false, prompter, this);
    if (touched("用户登录")) fillComboFromRows(*ui_.cashierCombo, Accounts(db_).users(), 0, true, prompter, this);
    if (touched("客户资料")) customers_->refresh();
    if (touched("配置文件")) {
        // The sale being entered keeps its note and number; the next ones follow the new settings.
        ui_.shopName->setText(readConfigText(db_, prompter, ShopSetting::ShopName, this));
        numbering_->readNumberFormatMode();
        readShopOptions();
    }
    // Products are looked up as they are typed and the list is read when it drops down.
}

bool MainWindow::saveSale() {
    // Saving without printing still asks about a shortfall, except for a sale with no lines.
    if (lines_->lineCount() > 0 && !shortfallAccepted()) return false;
    return storeSale();
}

bool MainWindow::storeSale() {
    payment_->settleChange();
    // Cash anywhere, as the single method or in any part of a split, opens the drawer after the
    // sale, if the printer is set to.
    bool cash = ui_.payment->text() == QStringLiteral("现金");
    for (const SalesBook::Payment& part : saver_->split()) cash = cash || part.method == QStringLiteral("现金");
    // The split state is captured before saveSale, so saleStored gets the state the sale was
    // stored with.
    const bool split = saver_->isSplit();
    if (!saver_->saveSale()) return false;
    actions_->saleStored(split);
    // The drawer opens only after the sale is stored; a failed store returns before this and
    // leaves the drawer shut.
    if (cash) openDrawerAfterCash();
    payment_->clearPayment();
    ui_.name->setFocus();
    return true;
}

bool MainWindow::shortfallAccepted() {
    // The negative change is on screen while the cashier decides.
    payment_->settleChange();
    const QString missing = payment_->shortfall();
    // An empty text from shortfall() means the received amount covers the sale.
    if (missing.isEmpty()) return true;
    if (platform_.prompter().confirm(this,
                                     QStringLiteral("实收金额不足，还差 %1 元，仍然保存吗？").arg(missing),
                                     MessageIcon::Question, QStringLiteral("提示"), DefaultButton::Negative))
        return true;
    // On refusal the amount received is focused and selected, ready for a new figure.
    ui_.received->setFocus();
    ui_.received->selectAll();
    return false;
}

void MainWindow::enterInCounter() {
    // Enter after the amount received settles the change; everywhere else it adds the line.
    const QWidget* focus = focusWidget();
    if (focus == ui_.received || focus == ui_.receivedCombo)
        payment_->computeChange();
    else
        lines_->addSaleLine();
}

NumberFormatDialog* MainWindow::openNumberFormatDialog(QWidget* owner) {
    auto* dialog = new NumberFormatDialog(db_, platform_.prompter(), platform_.clock(), *numbering_,
                                          owner ? owner : this);
    openDialog(dialog);
    return dialog;
}

ReceiptContent MainWindow::receiptContent() {
    payment_->settleChange();
    ReceiptContent content;
    content.shopName = ui_.shopName->text();
    content.receiptNumber = ui_.receiptNumber->text();
    content.time = ui_.time->text();
    // Each receipt line takes four of the sale line's cells: name, quantity, unit price and
    // amount.
    for (int row = 0; row < lines_->lineCount(); ++row)
        content.lines.append({lines_->cell(row, SaleLines::Name), lines_->cell(row, SaleLines::Quantity),
                              lines_->cell(row, SaleLines::UnitPrice), lines_->cell(row, SaleLines::Amount)});
    content.totalQuantity = ui_.totalQuantity->text();
    content.totalAmount = ui_.totalAmount->text();
    content.discountedTotal = ui_.discountedTotal->text();
    content.received = ui_.received->text();
    content.change = ui_.change->text();
    content.cashier = ui_.cashier->text();
    content.paymentMethod = ui_.payment->text();
    content.note = ui_.notes->toPlainText();
    return content;
}

void MainWindow::openDialog(QDialog* dialog) {
    // Dialogs opened this way delete themselves on close and block only their own window tree, and
    // open() returns at once.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

SettingsWindow* MainWindow::openSettings() {
    // The number format mode is reread so the settings window opens with current values.
    numbering_->readNumberFormatMode();
    auto* settings = new SettingsWindow(platform_, db_, user_, printOptions_, saveSalesRecords_,
                                        ui_.receiptNumber->text(), this);
    settings->setAttribute(Qt::WA_DeleteOnClose);
    connect(settings, &SettingsWindow::shopTextsSaved, this, [this](const QString& shopName, const QString& notes) {
        ui_.shopName->setText(shopName);
        ui_.notes->setPlainText(notes);
    });
    connect(settings, &SettingsWindow::productsChanged, typeAhead_, &ProductTypeAhead::fillProductCombo);
    // A restarted receipt number is shown in the settings window that asked for the dialog.
    connect(settings, &SettingsWindow::numberFormatRequested, this, [this, settings] {
        connect(openNumberFormatDialog(settings), &NumberFormatDialog::numberRestarted, settings,
                &SettingsWindow::showReceiptNumber);
    });
    connect(settings, &SettingsWindow::logoWindowRequested, this, [this, settings] {
        openDialog(new LogoWindow(db_, platform_.prompter(), printOptions_, settings));
    });
    connect(settings, &SettingsWindow::printerDialogRequested, this, [this, settings] {
        openDialog(new PrinterDialog(platform_.printing(), platform_.prompter(), settings, dataDirectory_));
    });
    // The import and restore helpers are children of the settings window, so they close with it. A
    // data replacement in either one asks for a restart.
    auto* legacyImport = new LegacyDataImport(platform_, db_, settings);
    connect(settings, &SettingsWindow::importLegacyRequested, legacyImport, &LegacyDataImport::start);
    connect(legacyImport, &LegacyDataImport::dataReplaced, this, &MainWindow::restartRequested);
    auto* restore = new RestoreFromBackup(platform_, db_, dataDirectory_, settings);
    connect(settings, &SettingsWindow::restoreRequested, restore, &RestoreFromBackup::start);
    connect(restore, &RestoreFromBackup::dataReplaced, this, &MainWindow::restartRequested);
    connect(settings, &SettingsWindow::migrationRequested, this, [this, settings] { migrateToServer(settings); });
    settings->open();
    return settings;
}

void MainWindow::openPaymentMethods() {
    auto* methods = new PaymentMethodWindow(db_, platform_.prompter(), this);
    methods->setAttribute(Qt::WA_DeleteOnClose);
    // The counter's list follows the changes once the window is closed.
    connect(methods, &QDialog::finished, this, [this] {
        fillComboFromRows(*ui_.paymentCombo, PaymentMethods(db_).all(), 0, false, platform_.prompter(), this);
    });
    methods->open();
}

void MainWindow::openCustomers() {
    auto* customers = new CustomerWindow(db_, platform_.prompter(), this);
    customers->setAttribute(Qt::WA_DeleteOnClose);
    customers->open();
}

void MainWindow::applyOption(ShopSetting setting, QCheckBox* box, const QList<QWidget*>& controls) {
    const QString value = readConfigText(db_, platform_.prompter(), setting, this);
    // Any other stored text, including an empty one, leaves the box and its controls as the form
    // built them.
    if (value != QStringLiteral("真") && value != QStringLiteral("假")) return;
    const bool on = value == QStringLiteral("真");
    box->setChecked(on);
    for (QWidget* control : controls) control->setEnabled(on);
}

void MainWindow::showClock() {
    ui_.time->setText(formatDateTimeText(platform_.clock().now()));
}

void MainWindow::startFirstInstalled(const QStringList& programs, const QString& missingMessage) {
    Shell& shell = platform_.shell();
    for (const QString& program : programs) {
        // Only the first installed program is tried; if it fails to start, the rest are not tried.
        if (shell.isInstalled(program)) {
            if (!shell.startProgram(program))
                platform_.prompter().tell(this, QStringLiteral("无法启动 ") + program + QStringLiteral("。"),
                                          MessageIcon::Warning);
            return;
        }
    }
    platform_.prompter().tell(this, missingMessage, MessageIcon::Information);
}

void MainWindow::openSalesRecords() {
    auto* records = new SalesRecordsWindow(platform_, db_, user_, this, dataDirectory_);
    records->setAttribute(Qt::WA_DeleteOnClose);
    connect(records, &SalesRecordsWindow::dataReplaced, this, &MainWindow::restartRequested);
    records->open();
}

void MainWindow::showAbout() {
    platform_.prompter().tell(this,
                              QStringLiteral("感谢您使用 Korvane 收银系统 v3.2！\n"
                                             "祝您生意兴隆，财源广进。"),
                              MessageIcon::Information, QStringLiteral("关于"));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    ui_.clock->stop();
    // A backup that fails is only recorded: the close goes on.
    backups_->backUpAtClose();
    event->accept();
    emit closed();
}

void MainWindow::migrateToServer(QWidget* owner) {
    Prompter& prompter = platform_.prompter();
    // These till settings come from the local database's folder, not from dataDirectory_. They are
    // shared with the callbacks, which outlive this call.
    auto till = std::make_shared<TillSettings>(QFileInfo(db_.path()).absolutePath());
    auto* dialog = new ServerSettingsDialog(*till, prompter, owner);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("迁移到服务器"));
    // The copy's report is shared by the check before saving and the acceptance handler. On
    // failure it becomes the dialog's problem text, and on success it leads the message shown
    // before the restart.
    auto report = std::make_shared<QString>();
    dialog->beforeSaving(QStringLiteral("迁移"), [this, &prompter, dialog, report, till](const QString& url, QString* problem) {
        problem->clear();
        // Declining the confirmation returns false with an empty problem.
        if (!prompter.confirm(dialog,
                              QStringLiteral("将把本机的全部数据（销售记录、商品、用户、客户、付款方式和设置）复制到服务器，"
                                             "之后本收银台使用服务器上的数据。是否继续？"),
                              MessageIcon::Question, QStringLiteral("提示"), DefaultButton::Negative))
            return false;
        if (copyToServer(db_, url, report.get())) return true;
        *problem = *report;
        return false;
    });
    connect(dialog, &QDialog::accepted, this, [this, &prompter, owner, report] {
        prompter.tell(owner, *report + QStringLiteral("\n本收银台今后使用服务器上的数据，程序将重新启动。"));
        emit restartRequested();
    });
    dialog->open();
}

void MainWindow::openCashDrawer() {
    const ReceiptPrinterSettings printer = TillSettings(dataDirectory_).receiptPrinter();
    // Only an ESC/POS printer whose drawer setting is not off can open the drawer by hand.
    if (printer.kind != ReceiptPrinterSettings::Kind::EscPos || printer.drawer == ReceiptPrinterSettings::Drawer::Off) {
        platform_.prompter().tell(this, QStringLiteral("本收银台没有设置钱箱：请在“软件设置 → 选择打印机”中设置小票打印机和钱箱。"));
        return;
    }
    // The drawer command runs off the window thread through callOffTheWindow, and its SendResult
    // comes back here.
    const SendResult opened = callOffTheWindow<SendResult>([printer] { return CashDrawer(printer).open(); });
    if (!opened.ok) {
        platform_.prompter().tell(this, opened.problem, MessageIcon::Warning);
        return;
    }
    // Opened without a sale: the owner sees when and by whom.
    if (!Journal(db_).append(Journal::Kind::DrawerOpened, QStringLiteral("打开钱箱（没有销售）")))
        platform_.prompter().tell(this, failureMessage(QStringLiteral("钱箱已打开，但无法写入操作日志。"), db_.problem()),
                                  MessageIcon::Warning);
}

void MainWindow::openDrawerAfterCash() {
    const ReceiptPrinterSettings printer = TillSettings(dataDirectory_).receiptPrinter();
    // opensDrawerOnCash decides whether to open; when it is false, nothing happens here.
    if (!printer.opensDrawerOnCash()) return;
    // The sale is stored whatever the drawer does.
    const SendResult opened = callOffTheWindow<SendResult>([printer] { return CashDrawer(printer).open(); });
    if (!opened.ok)
        platform_.prompter().tell(this, QStringLiteral("本单已保存。") + opened.problem, MessageIcon::Warning);
}

void MainWindow::openJournal() {
    // Only administrators may see the journal; anyone else is told and nothing opens.
    if (!user_.isAdministrator()) {
        platform_.prompter().tell(this, QStringLiteral("只有管理员才能查看操作日志！"));
        return;
    }
    auto* journal = new JournalWindow(platform_, db_, this);
    openDialog(journal);
    // Entries are loaded after open(), which returns at once because the dialog is window-modal.
    journal->showEntries();
}

void MainWindow::openDailyClose() {
    // The daily close dialog gets the user and the data folder, and it deletes itself on close.
    openDialog(new DailyCloseDialog(platform_, db_, user_, dataDirectory_, this));
}
