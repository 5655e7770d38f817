/*
 * Turns DailyClose figures and a close's slip content into ReportListModel rows. Each title
 * function pairs with the row builder that follows it and gives its column headings. methodTitles
 * and cashierTitles feed the dialog's two lists, and workbookTitles feeds the exported sheet. All
 * functions are static and keep no state.
 */
#include "records/DailyCloseRows.h"

namespace {

// Every workbook row has five cells. The sales and returns cells stay empty except on the
// per-cashier rows.
ReportListModel::Row row(const QString& category, const QString& item, const QString& value,
                         const QString& sales = QString(), const QString& returns = QString()) {
    return {0, {category, item, value, sales, returns}};
}

}  // namespace

QStringList DailyCloseRows::methodTitles() {
    return {QStringLiteral("付款方式"), QStringLiteral("净收入")};
}

QVector<ReportListModel::Row> DailyCloseRows::byMethod(const DailyClose::Figures& figures) {
    QVector<ReportListModel::Row> rows;
    for (const DailyClose::MethodTotal& method : figures.byMethod)
        rows.append({0, {method.method, method.amount}});
    return rows;
}

QStringList DailyCloseRows::cashierTitles() {
    return {QStringLiteral("收银员"), QStringLiteral("销售笔数"), QStringLiteral("退货笔数"),
            QStringLiteral("净收入")};
}

QVector<ReportListModel::Row> DailyCloseRows::byCashier(const DailyClose::Figures& figures) {
    QVector<ReportListModel::Row> rows;
    for (const DailyClose::CashierTotal& cashier : figures.byCashier)
        rows.append({0,
                     {cashier.cashier, QString::number(cashier.sales), QString::number(cashier.returns),
                      cashier.net}});
    return rows;
}

QStringList DailyCloseRows::workbookTitles() {
    return {QStringLiteral("类别"), QStringLiteral("项目"), QStringLiteral("金额或数量"),
            QStringLiteral("销售笔数"), QStringLiteral("退货笔数")};
}

QVector<ReportListModel::Row> DailyCloseRows::workbook(const DailyCloseSlipContent& close) {
    const DailyClose::Figures& f = close.figures;
    const QString scope = QStringLiteral("日结");
    const QString takings = QStringLiteral("营业额");
    const QString drawer = QStringLiteral("钱箱");
    // Rows run in this order: the scope (date, till, cashier), the seven takings figures, then one
    // row per payment method, one per cashier, the drawer, and the close status.
    QVector<ReportListModel::Row> rows{
        row(scope, QStringLiteral("日期"), close.day.toString(QStringLiteral("yyyy-MM-dd"))),
        row(scope, QStringLiteral("收银台"), close.till),
        row(scope, QStringLiteral("收银员"), close.cashier),
        row(takings, QStringLiteral("销售笔数"), QString::number(f.sales)),
        row(takings, QStringLiteral("退货笔数"), QString::number(f.returns)),
        row(takings, QStringLiteral("折前金额"), f.beforeDiscount),
        row(takings, QStringLiteral("折扣"), f.discounts),
        row(takings, QStringLiteral("实收"), f.charged),
        row(takings, QStringLiteral("退款"), f.refunds),
        row(takings, QStringLiteral("净收入"), f.net),
    };
    for (const DailyClose::MethodTotal& method : f.byMethod)
        rows.append(row(QStringLiteral("付款方式"), method.method, method.amount));
    for (const DailyClose::CashierTotal& cashier : f.byCashier)
        rows.append(row(QStringLiteral("收银员"), cashier.cashier, cashier.net,
                        QString::number(cashier.sales), QString::number(cashier.returns)));
    rows.append(row(drawer, QStringLiteral("备用金"), close.cashFloat));
    rows.append(row(drawer, QStringLiteral("应有现金"), close.expected));
    // A drawer not yet counted exports only the float and the expected cash, with no counted or
    // difference rows.
    if (!close.counted.isEmpty()) {
        rows.append(row(drawer, QStringLiteral("实点现金"), close.counted));
        rows.append(row(drawer, QStringLiteral("差额"), close.difference));
    }
    // An open day gets one status row. A closed day instead gets who closed it and when.
    if (close.closedBy.isEmpty()) {
        rows.append(row(scope, QStringLiteral("状态"), QStringLiteral("未结账")));
    } else {
        rows.append(row(scope, QStringLiteral("结账人"), close.closedBy));
        rows.append(row(scope, QStringLiteral("结账时间"), close.closedAt));
    }
    return rows;
}
