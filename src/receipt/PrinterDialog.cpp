/*
 * Lets the user choose where receipts go. The combo lists the print system's printers and
 * preselects the user's default. When a data directory is given, two radio buttons add the ESC/POS
 * receipt printer, whose form is filled from and saved to TillSettings. formSettings turns the
 * form into ReceiptPrinterSettings for both saving and the test page, and enableKind keeps only
 * the chosen kind's group usable. Saving writes the receipt printer settings first and changes the
 * system default only when the system kind is chosen.
 */
#include "receipt/PrinterDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "devices/PrinterAddress.h"
#include "devices/ReceiptPrinter.h"
#include "platform/OffTheWindow.h"
#include "platform/Printing.h"
#include "platform/Prompter.h"
#include "platform/TillSettings.h"
#include "receipt/EscPosReceipt.h"
#include "store/StoreProblem.h"
#include "widgets/AccessibleNames.h"
#include "widgets/Named.h"
#include "widgets/ScreenFit.h"

#include <QImage>

PrinterDialog::PrinterDialog(Printing& printing, Prompter& prompter, QWidget* parent, QString dataDirectory)
    : QDialog(parent), printing_(printing), prompter_(prompter), dataDirectory_(std::move(dataDirectory)) {
    setObjectName(QStringLiteral("PrinterDialog"));
    setWindowTitle(QStringLiteral("销售Korvane"));
    resize(354, 210);

    auto* group = named(new QGroupBox(QStringLiteral("请选择使用的打印设备"), this), "分组框1");
    printers_ = named(new QComboBox(group), "组合框_打印机名称");
    printers_->setMinimumWidth(256);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(printers_);
    auto* save = named(new QPushButton(QStringLiteral("保存"), this), "按钮_保存");
    auto* quit = named(new QPushButton(QStringLiteral("退出"), this), "按钮1");
    for (QPushButton* button : {save, quit}) {
        button->setAutoDefault(false);
        button->setMinimumSize(96, 40);
    }
    // Kept so enableKind can grey this group out when the receipt printer is chosen.
    systemGroup_ = group;
    auto* layout = new QVBoxLayout(this);
    QPushButton* testPage = nullptr;
    // Without a data directory none of these widgets exist and their pointers stay null; later
    // code checks escPosGroup_ or address_ before touching them.
    if (!dataDirectory_.isEmpty()) {
        // A till may print through the print system or drive its receipt printer itself.
        systemKind_ = named(new QRadioButton(QStringLiteral("系统打印机（通过 CUPS）"), this), "单选框_系统打印机");
        escPosKind_ = named(new QRadioButton(QStringLiteral("小票打印机（ESC/POS，直接连接）"), this), "单选框_小票打印机");
        escPosGroup_ = named(new QGroupBox(QStringLiteral("小票打印机"), this), "分组框_小票打印机");
        address_ = named(new QLineEdit(escPosGroup_), "编辑框_连接地址");
        address_->setPlaceholderText(QStringLiteral("tcp://192.168.1.50:9100 或 /dev/usb/lp0"));
        paperWidth_ = named(new QComboBox(escPosGroup_), "组合框_纸宽");
        // The item data is the width in millimetres that formSettings stores.
        paperWidth_->addItem(QStringLiteral("58 毫米"), 58);
        paperWidth_->addItem(QStringLiteral("80 毫米"), 80);
        cut_ = named(new QCheckBox(QStringLiteral("打印后切纸"), escPosGroup_), "选择框_切纸");
        drawer_ = named(new QComboBox(escPosGroup_), "组合框_钱箱");
        // The item data is the value stored under the drawer key and looked up again by
        // showSettings.
        drawer_->addItem(QStringLiteral("钱箱接在 2 号针"), QStringLiteral("pin2"));
        drawer_->addItem(QStringLiteral("钱箱接在 5 号针"), QStringLiteral("pin5"));
        drawer_->addItem(QStringLiteral("不用钱箱"), QStringLiteral("off"));
        drawerOnCash_ = named(new QCheckBox(QStringLiteral("现金收款后自动打开钱箱"), escPosGroup_), "选择框_现金开钱箱");
        testPage = named(new QPushButton(QStringLiteral("打印测试页"), escPosGroup_), "按钮_打印测试页");
        testPage->setAutoDefault(false);
        auto* form = new QFormLayout(escPosGroup_);
        form->addRow(QStringLiteral("连接："), address_);
        form->addRow(QStringLiteral("纸宽："), paperWidth_);
        form->addRow(QString(), cut_);
        form->addRow(QStringLiteral("钱箱："), drawer_);
        form->addRow(QString(), drawerOnCash_);
        form->addRow(QString(), testPage);
        layout->addWidget(systemKind_);
        layout->addWidget(escPosKind_);
    }
    layout->addWidget(group);
    if (escPosGroup_) layout->addWidget(escPosGroup_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(quit);
    layout->addLayout(buttons);

    // The list is filled before the preselection, which looks names up in it.
    fillPrinterList();
    // The user's default preselected; none when it is not in the list, the first when there is none.
    const QString current = printing_.defaultPrinter().section(QLatin1Char(','), 0, 0);
    if (current.isEmpty())
        printers_->setCurrentIndex(printers_->count() > 0 ? 0 : -1);
    else
        printers_->setCurrentIndex(printers_->findText(current, Qt::MatchStartsWith));

    connect(save, &QPushButton::clicked, this, &PrinterDialog::saveDefaultPrinter);
    connect(quit, &QPushButton::clicked, this, &QDialog::close);
    if (escPosGroup_) {
        connect(systemKind_, &QRadioButton::toggled, this, &PrinterDialog::enableKind);
        connect(testPage, &QPushButton::clicked, this, &PrinterDialog::printTestPage);
        // Connected first, then filled; showSettings still calls enableKind itself.
        showSettings(TillSettings(dataDirectory_).receiptPrinter());
    }
    nameInputsAfterLabels(this);
    fitOnScreen(this);
}

void PrinterDialog::showSettings(const ReceiptPrinterSettings& settings) {
    const bool escPos = settings.kind == ReceiptPrinterSettings::Kind::EscPos;
    (escPos ? escPosKind_ : systemKind_)->setChecked(true);
    address_->setText(settings.address);
    // Any stored width other than 80 shows as 58 mm.
    paperWidth_->setCurrentIndex(settings.paperWidth == 80 ? 1 : 0);
    cut_->setChecked(settings.cut);
    // findData gives -1 for a value not among the items, leaving no drawer entry selected.
    drawer_->setCurrentIndex(drawer_->findData(settings.text(QStringLiteral("drawer"))));
    drawerOnCash_->setChecked(settings.openDrawerOnCash);
    // Needed although toggled is connected: with neither radio checked before, checking the
    // receipt printer does not toggle the system button, so no signal comes.
    enableKind();
}

void PrinterDialog::enableKind() {
    // One signal is enough, because the two radios share a parent and exclude each other, so any
    // change of choice toggles the system button.
    systemGroup_->setEnabled(systemKind_->isChecked());
    escPosGroup_->setEnabled(escPosKind_->isChecked());
}

std::optional<ReceiptPrinterSettings> PrinterDialog::formSettings(QString* problem) const {
    problem->clear();
    // Starts from the stored settings, so any field the form does not show keeps its saved value.
    // Without the receipt printer widgets, the result is those settings with the system kind.
    ReceiptPrinterSettings settings = TillSettings(dataDirectory_).receiptPrinter();
    settings.kind = escPosKind_ && escPosKind_->isChecked() ? ReceiptPrinterSettings::Kind::EscPos
                                                            : ReceiptPrinterSettings::Kind::System;
    if (!address_) return settings;
    settings.address = address_->text().trimmed();
    settings.paperWidth = paperWidth_->currentData().toInt();
    settings.cut = cut_->isChecked();
    settings.set(QStringLiteral("drawer"), drawer_->currentData().toString());
    settings.openDrawerOnCash = drawerOnCash_->isChecked();
    // The address is checked only for the receipt printer kind; with the system kind any text is
    // kept as typed.
    if (settings.kind == ReceiptPrinterSettings::Kind::EscPos && !PrinterAddress::parse(settings.address, problem))
        return std::nullopt;
    return settings;
}

void PrinterDialog::saveReceiptPrinter() {
    QString problem;
    const std::optional<ReceiptPrinterSettings> settings = formSettings(&problem);
    if (!settings) {
        prompter_.tell(this, problem, MessageIcon::Warning);
        return;
    }
    // Nothing is written for a till that keeps the defaults it never changed.
    TillSettings till(dataDirectory_);
    if (*settings == till.receiptPrinter()) return;
    if (!till.setReceiptPrinter(*settings, &problem))
        prompter_.tell(this, failureMessage(QStringLiteral("打印设置没有保存。"), problem), MessageIcon::Error);
}

void PrinterDialog::printTestPage() {
    QString problem;
    std::optional<ReceiptPrinterSettings> settings = formSettings(&problem);
    if (!settings) {
        prompter_.tell(this, problem, MessageIcon::Warning);
        return;
    }
    // The test page uses the form as it stands, saved or not, with default print options and no
    // logo.
    ReceiptContent page;
    page.shopName = QStringLiteral("打印测试页");
    page.note = QStringLiteral("连接：%1\n纸宽：%2 毫米\n中文、数字 0123456789 和 ABC 都应清楚。")
                    .arg(settings->address)
                    .arg(settings->paperWidth);
    const QByteArray bytes =
        escPosReceipt(page, PrintOptions{}, EscPosOptions{settings->paperWidth, settings->cut}, QImage(), LogoGeometry{});
    const ReceiptPrinterSettings printer = *settings;
    // The lambda captures copies of the settings and bytes, so it holds nothing of the dialog
    // while callOffTheWindow runs it.
    const SendResult sent = callOffTheWindow<SendResult>([printer, bytes] { return ReceiptPrinter(printer).send(bytes); });
    prompter_.tell(this, sent.ok ? QStringLiteral("测试页已发送到小票打印机。") : sent.problem,
                   sent.ok ? MessageIcon::Information : MessageIcon::Warning);
}

void PrinterDialog::fillPrinterList() {
    // Cleared first, so a repeated call does not list printers twice; when enumeration fails, the
    // list stays empty after the message.
    printers_->clear();
    const std::optional<QStringList> names = printing_.printerNames();
    if (!names) {
        prompter_.tell(this, QStringLiteral("枚举打印机失败"));
        return;
    }
    // Each name is cut at its first comma, the same cut applied to the default printer.
    for (const QString& name : *names) printers_->addItem(name.section(QLatin1Char(','), 0, 0));
}

void PrinterDialog::saveDefaultPrinter() {
    if (escPosGroup_) {
        saveReceiptPrinter();
        // With the receipt printer chosen, saving stops here and the system default is left as it
        // was.
        if (escPosKind_->isChecked()) return;
    }
    // With nothing selected the empty name is still passed on, and a refusal then asks the user to
    // pick a printer first.
    const QString name = printers_->currentIndex() >= 0 ? printers_->currentText() : QString();
    if (!printing_.setDefaultPrinter(name))
        prompter_.tell(this, name.isEmpty() ? QStringLiteral("请先选择一台打印机。")
                                            : QStringLiteral("无法把 ") + name + QStringLiteral(" 设为默认打印机！"),
                       MessageIcon::Error);
}
