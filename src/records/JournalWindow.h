#pragma once

#include <QDialog>

class Database;
class DropDownEdit;
class Platform;
class QCheckBox;
class QDateEdit;
class ReportListModel;

// 操作日志: the journal for administrators, filtered by day, kind and user, and its check (校验)
// that names the first entry that was changed or follows a removed one.
class JournalWindow : public QDialog {
    Q_OBJECT
public:
    JournalWindow(Platform& platform, Database& db, QWidget* parent = nullptr);

    // Lists the entries the filters let through; false (said) when the query failed.
    bool showEntries();
    // Checks the whole chain and says what it found; true when it is whole.
    bool checkChain();
    const ReportListModel& list() const { return *rows_; }

private:
    Platform& platform_;
    Database& db_;
    QCheckBox* byDay_;
    QDateEdit* day_;
    DropDownEdit* kind_;
    DropDownEdit* user_;
    ReportListModel* rows_;
};
