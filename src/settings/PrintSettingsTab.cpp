/*
 * Builds the settings tab for the shop's name and notes, the receipt number display, the print and
 * record switches, and the paper margin and print offset in millimetres. load reads every value
 * from the store into the controls. The check boxes write to the store as soon as they are
 * clicked, while the texts and the two numbers are written only by saveBasicSettings. The shared
 * PrintOptions and save-records flag change only after a successful write, so memory follows what
 * is stored. The remaining buttons only emit signals for the owner to handle.
 */
#include "settings/PrintSettingsTab.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "platform/Prompter.h"
#include "settings/FormControls.h"
#include "store/ConfigReaders.h"
#include "store/Database.h"
#include "store/NumberRules.h"
#include "store/PrintOptions.h"
#include "store/ShopSettings.h"
#include "store/StoreProblem.h"

namespace {

// Shared by saveNumber and optionClicked for any refused write.
const QString saveFailed = QStringLiteral("数据添加失败");

// Millimetres, signed, with decimals; letters never reach the receipt's geometry.
const QRegularExpression millimetres(QStringLiteral("-?[0-9]{0,6}(\\.[0-9]{0,6})?"));
// This anchored pattern needs at least one digit, while the validator's pattern also accepts
// partial input during typing. For example "-5", "3." and ".5" match, but "-", "." and an empty
// box do not.
const QRegularExpression completeNumber(
    QRegularExpression::anchoredPattern(QStringLiteral("-?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)")));

// Makes a check box with UTF-8 text and the given object name.
QCheckBox* option(const char* name, const char* text, QWidget* parent) {
    return named(new QCheckBox(QString::fromUtf8(text), parent), name);
}

// Hint labels are red and tied to no input.
QLabel* hint(const char* name, const char* text, QWidget* parent) {
    auto* l = formLabel(name, text, nullptr, parent);
    l->setStyleSheet(QStringLiteral("color: #a03030;"));
    return l;
}

}  // namespace

// The tab keeps references to printOptions and saveSalesRecords, so both must outlive it.
PrintSettingsTab::PrintSettingsTab(Database& db, Prompter& prompter, PrintOptions& printOptions,
                                   bool& saveSalesRecords, QWidget* parent)
    : QWidget(parent),
      db_(db),
      prompter_(prompter),
      printOptions_(printOptions),
      saveSalesRecords_(saveSalesRecords) {
    shopName_ = named(new QLineEdit(this), "编辑框_店名");
    notes_ = named(new QPlainTextEdit(this), "编辑框_备注");
    notes_->setTabChangesFocus(true);
    auto* logoButton = formButton("按钮5", "设置\nLogo", this);
    receiptNumber_ = named(new QLineEdit(this), "编辑框3");
    // The receipt number is for display only, and only showReceiptNumber fills it.
    receiptNumber_->setEnabled(false);
    auto* formatButton = formButton("按钮1", "格式设置", this);
    saveRecords_ = option("选择框_保存销售记录", "保存销售记录", this);
    showPrintDone_ = option("选择框_显示打印完毕", "显示打印完毕", this);
    askPrintAgain_ = option("选择框_提示再次打印", "提示再次打印", this);
    printUnitPrice_ = option("选择框_打印单价", "打印单价", this);
    cashierReturnsBox_ = option("选择框_收银员可退货", "允许收银员退货", this);
    margin_ = named(new QLineEdit(this), "编辑框_边距");
    offset_ = named(new QLineEdit(this), "编辑框_偏差");
    for (QLineEdit* box : {margin_, offset_}) {
        // Each validator is parented to its box, so it is deleted with the box.
        box->setValidator(new QRegularExpressionValidator(millimetres, box));
        box->setMaximumWidth(90);
    }
    auto* printerButton = formButton("按钮_选择打印机", "选择打印机", this);
    auto* saveButton = formButton("按钮_保存", "保存设置", this);
    // No print font is kept: the button stays out of sight.
    auto* fontButton = formButton("按钮_字体设置", "打印字体设置", this);
    fontButton->hide();
    importButton_ = formButton("按钮_导入旧版数据", "导入旧版数据…", this);
    restoreButton_ = formButton("按钮_从备份恢复", "从备份恢复…", this);
    migrateButton_ = formButton("按钮_迁移到服务器", "迁移到服务器…", this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(formLabel("标签1", "店名：", shopName_, this), 0, 0);
    grid->addWidget(shopName_, 0, 1, 1, 3);
    grid->addWidget(hint("标签2", "* [请将店名字数控制在16字以内]", this), 1, 1, 1, 3);
    grid->addWidget(formLabel("标签3", "备注：", notes_, this), 2, 0, Qt::AlignTop);
    grid->addWidget(notes_, 2, 1, 1, 3);
    grid->addWidget(hint("标签4", "* [备注内容可通过 Enter 键使文字换行]", this), 3, 1, 1, 3);

    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(receiptNumber_, 1);
    numberRow->addWidget(formatButton);
    grid->addWidget(formLabel("标签5", "销售票号：", receiptNumber_, this), 4, 0);
    grid->addLayout(numberRow, 4, 1, 1, 2);
    // The logo button spans two grid rows, so it is given twice a button's height.
    logoButton->setMinimumHeight(2 * formatButton->sizeHint().height());
    grid->addWidget(logoButton, 4, 3, 2, 1);

    auto* options = new QGridLayout;
    options->addWidget(saveRecords_, 0, 0);
    options->addWidget(showPrintDone_, 0, 1);
    options->addWidget(askPrintAgain_, 1, 0);
    options->addWidget(printUnitPrice_, 1, 1);
    options->addWidget(cashierReturnsBox_, 2, 0);
    grid->addLayout(options, 5, 1, 2, 2);

    const auto numberRowOf = [this](QLineEdit* box, QLabel* unit) {
        auto* row = new QHBoxLayout;
        row->addWidget(box);
        row->addWidget(unit);
        row->addStretch();
        return row;
    };
    grid->addWidget(formLabel("标签6", "纸张边距：", margin_, this), 7, 0);
    grid->addLayout(numberRowOf(margin_, formLabel("标签8", "毫米", nullptr, this)), 7, 1, 1, 3);
    grid->addWidget(hint("标签10", "* [输入正数边距增大，负数缩小]", this), 8, 1, 1, 3);
    grid->addWidget(formLabel("标签7", "打印偏差：", offset_, this), 9, 0);
    grid->addLayout(numberRowOf(offset_, formLabel("标签9", "毫米", nullptr, this)), 9, 1, 1, 3);
    grid->addWidget(hint("标签11", "* [输入正数偏差向右，负数向左]", this), 10, 1, 1, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(printerButton);
    buttons->addWidget(importButton_);
    buttons->addWidget(restoreButton_);
    buttons->addWidget(migrateButton_);
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(fontButton);
    // Row 11 takes the spare height, which keeps the buttons at the bottom.
    grid->setRowStretch(11, 1);
    grid->addLayout(buttons, 12, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    connect(saveButton, &QPushButton::clicked, this, &PrintSettingsTab::saveBasicSettings);
    connect(logoButton, &QPushButton::clicked, this, &PrintSettingsTab::logoWindowRequested);
    connect(formatButton, &QPushButton::clicked, this, &PrintSettingsTab::numberFormatRequested);
    connect(printerButton, &QPushButton::clicked, this, &PrintSettingsTab::printerDialogRequested);
    connect(importButton_, &QPushButton::clicked, this, &PrintSettingsTab::importLegacyRequested);
    connect(restoreButton_, &QPushButton::clicked, this, &PrintSettingsTab::restoreRequested);
    connect(migrateButton_, &QPushButton::clicked, this, &PrintSettingsTab::migrationRequested);
    // These lambdas react to clicked, not toggled, so setChecked in load and in the revert never
    // writes to the store.
    connect(saveRecords_, &QCheckBox::clicked, this, [this](bool checked) {
        optionClicked(saveRecords_, ShopSetting::SaveSalesRecords, saveSalesRecords_, checked);
    });
    connect(showPrintDone_, &QCheckBox::clicked, this, [this](bool checked) {
        optionClicked(showPrintDone_, ShopSetting::ShowPrintDone, printOptions_.showPrintDone, checked);
    });
    connect(askPrintAgain_, &QCheckBox::clicked, this, [this](bool checked) {
        optionClicked(askPrintAgain_, ShopSetting::AskPrintAgain, printOptions_.askPrintAgain, checked);
    });
    connect(printUnitPrice_, &QCheckBox::clicked, this, [this](bool checked) {
        optionClicked(printUnitPrice_, ShopSetting::PrintUnitPrice, printOptions_.printUnitPrice, checked);
    });
    connect(cashierReturnsBox_, &QCheckBox::clicked, this, [this](bool checked) {
        // cashierReturns_ is the tab's own copy, not part of printOptions_.
        optionClicked(cashierReturnsBox_, ShopSetting::CashierReturns, cashierReturns_, checked);
    });
}

// Fills the controls from the store without touching printOptions_ or the save-records flag.
// cashierReturns_ is then taken from its box, so it matches what was read.
void PrintSettingsTab::load() {
    margin_->setText(readConfigNumber(db_, prompter_, ShopSetting::PaperMargin, window()));
    offset_->setText(readConfigNumber(db_, prompter_, ShopSetting::PrintOffset, window()));
    loadShopTexts();
    const struct {
        QCheckBox* box;
        ShopSetting setting;
    } flags[] = {{showPrintDone_, ShopSetting::ShowPrintDone},
                 {askPrintAgain_, ShopSetting::AskPrintAgain},
                 {printUnitPrice_, ShopSetting::PrintUnitPrice},
                 {saveRecords_, ShopSetting::SaveSalesRecords},
                 {cashierReturnsBox_, ShopSetting::CashierReturns}};
    // Each flag is read on its own, so one failed read does not stop the others.
    for (const auto& flag : flags)
        flag.box->setChecked(readConfigFlag(db_, prompter_, flag.setting, window()));
    cashierReturns_ = cashierReturnsBox_->isChecked();
}

// On a failed query the user is told and false is returned, and the two text boxes keep what they
// held.
bool PrintSettingsTab::loadShopTexts() {
    const std::optional<ShopSettings::ShopTexts> texts = ShopSettings(db_).shopTexts();
    if (!texts) {
        prompter_.tell(window(), QStringLiteral("查询失败！"));
        return false;
    }
    shopName_->setText(texts->shopName);
    notes_->setPlainText(texts->notes);
    return true;
}

// The texts are written first; if that fails, nothing else is written.
void PrintSettingsTab::saveBasicSettings() {
    const QString shopName = shopName_->text();
    const QString notes = notes_->toPlainText();
    if (!ShopSettings(db_).saveShopTexts(shopName, notes)) {
        prompter_.tell(window(), failureMessage(QStringLiteral("数据添加失败!"), db_.problem()));
        return;
    }
    // The counter shows what is stored, whatever happens to the numbers below.
    emit shopTextsSaved(shopName, notes);
    // The margin is saved before the offset. A refused margin stops here, so the offset stays
    // unsaved and no success message is shown.
    if (!saveNumber(ShopSetting::PaperMargin, margin_, printOptions_.paperMargin)) return;
    if (!saveNumber(ShopSetting::PrintOffset, offset_, printOptions_.printOffset)) return;
    // The texts are read back, so the boxes show what the store now holds.
    loadShopTexts();
    prompter_.tell(window(), QStringLiteral("基本信息已经保存！"));
}

bool PrintSettingsTab::saveNumber(ShopSetting setting, QLineEdit* box, int& inMemory) {
    // A lone "-" or "." is no number: refused like an empty box, so the stored text always
    // means what the receipt uses.
    const QString text = box->text();
    if (!completeNumber.match(text).hasMatch() || !ShopSettings(db_).write(setting, text)) {
        prompter_.tell(window(), saveFailed);
        return false;
    }
    // The value kept in memory is read back from the store rather than taken from the box, so it
    // follows the stored text. wholeNumberOf turns it into the whole number used for printing.
    inMemory = static_cast<int>(wholeNumberOf(readConfigNumber(db_, prompter_, setting, window())));
    return true;
}

// inMemory changes only when the store has accepted the new switch value.
void PrintSettingsTab::optionClicked(QCheckBox* box, ShopSetting setting, bool& inMemory, bool checked) {
    if (ShopSettings(db_).writeSwitch(setting, checked)) {
        inMemory = checked;
        return;
    }
    prompter_.tell(window(), saveFailed);
    // The box goes back to what is stored and used.
    const QSignalBlocker blocker(box);
    box->setChecked(inMemory);
}

void PrintSettingsTab::showReceiptNumber(const QString& number) {
    receiptNumber_->setText(number);
}

// Import and restore follow allowed directly, while migrate also depends on the engine.
void PrintSettingsTab::allowImport(bool allowed) {
    importButton_->setEnabled(allowed);
    restoreButton_->setEnabled(allowed);
    // Only a till on its own file has data to move.
    migrateButton_->setEnabled(allowed && !db_.engine().isServer());
}
