#pragma once

#include <QDialog>
#include <optional>

#include "store/CurrentUser.h"
#include "store/DailyClose.h"

class Database;
class DailyClosePrinting;
class Platform;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class ReportListModel;
struct DailyCloseSlipContent;

// 日结: a day's takings for one till and one cashier (or all of them), the drawer counted against
// them, and the close kept once; a day already closed shows how it was closed. A cashier who is
// no administrator sees only their own takings.
class DailyCloseDialog : public QDialog {
    Q_OBJECT
public:
    // dataDirectory: this till's folder, whose korvane.ini names the till and its receipt printer.
    DailyCloseDialog(Platform& platform, Database& db, const CurrentUser& user, QString dataDirectory,
                     QWidget* parent = nullptr);

    // Reads the chosen day's figures and close afresh; false (said) when they cannot be read.
    bool refresh();

private:
    QLayout* buildChoices();
    QWidget* buildFigures();
    QWidget* buildDrawer();
    QLayout* buildButtons();
    void fillTills();
    void fillCashiers();
    DailyClose::Scope scope() const;
    // The figures alone, what was typed kept; false (said) on failure.
    bool readFigures();
    void showClose();
    // Expected cash and difference from what is typed; blank where a field is not money.
    void recompute();
    void closeDay();
    void printSlip();
    void exportSheet();
    // The close as shown; none (said) when the figures cannot be read or a field is not money.
    std::optional<DailyCloseSlipContent> shownClose();

    Platform& platform_;
    Database& db_;
    CurrentUser user_;
    QString thisTill_;
    QDateEdit* day_;
    QComboBox* till_;
    QComboBox* cashier_;
    QList<QLabel*> figureLabels_;
    ReportListModel* methods_;
    ReportListModel* cashiers_;
    QLineEdit* float_;
    QLineEdit* counted_;
    QLabel* expected_;
    QLabel* difference_;
    QLabel* hint_;
    QLabel* status_;
    QPushButton* closeButton_;
    DailyClosePrinting* printing_;
    std::optional<DailyClose::Figures> figures_;
    DailyClose::Record recorded_;
    bool showingClosed_ = false;
    bool floatTyped_ = false;
};
