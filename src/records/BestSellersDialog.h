#pragma once

#include <QDialog>

class Database;
class Platform;
class QDateEdit;
class ReportListModel;

// 畅销商品: quantity and takings per product for a period, most sold first, exportable.
class BestSellersDialog : public QDialog {
    Q_OBJECT
public:
    BestSellersDialog(Platform& platform, Database& db, QWidget* parent = nullptr);

    // Lists the period's products; false (said) when the query failed or the dates are reversed.
    bool showPeriod();
    const ReportListModel& list() const { return *rows_; }

private:
    Platform& platform_;
    Database& db_;
    QDateEdit* from_;
    QDateEdit* to_;
    ReportListModel* rows_;
};
