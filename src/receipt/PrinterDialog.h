#pragma once

#include <QDialog>

#include "platform/ReceiptPrinterSettings.h"

class Printing;
class Prompter;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

// Chooses where receipts go: the user's default printer through the print system, shared with
// every program, or the till's own ESC/POS receipt printer with its cash drawer (korvane.ini).
class PrinterDialog : public QDialog {
    Q_OBJECT
public:
    // dataDirectory: the till's folder; empty offers the print system's printers only.
    PrinterDialog(Printing& printing, Prompter& prompter, QWidget* parent = nullptr, QString dataDirectory = QString());

    void fillPrinterList();
    // 保存: the chosen printer becomes the default, or the receipt printer's settings are written.
    void saveDefaultPrinter();
    // 打印测试页: a short receipt on the receipt printer as the form describes it.
    void printTestPage();
    // The receipt printer as the form describes it; none, with *problem, when the address is wrong.
    std::optional<ReceiptPrinterSettings> formSettings(QString* problem) const;

private:
    void showSettings(const ReceiptPrinterSettings& settings);
    void enableKind();
    void saveReceiptPrinter();

    Printing& printing_;
    Prompter& prompter_;
    QString dataDirectory_;
    QComboBox* printers_;
    QRadioButton* systemKind_ = nullptr;
    QRadioButton* escPosKind_ = nullptr;
    QGroupBox* systemGroup_ = nullptr;
    QGroupBox* escPosGroup_ = nullptr;
    QLineEdit* address_ = nullptr;
    QComboBox* paperWidth_ = nullptr;
    QCheckBox* cut_ = nullptr;
    QComboBox* drawer_ = nullptr;
    QCheckBox* drawerOnCash_ = nullptr;
};
