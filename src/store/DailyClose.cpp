/*
 * Works out a day's close from 销售记录, 付款明细 and 销售详情, and keeps each close in 日结记录. figures() reads
 * inside one snapshot transaction. It first collects the sales in scope into a hash by ID, then
 * adds each sale's payments, then adds the lines' 折后 under "未记录" for sales with no payment rows.
 * Only sales found in the first step are counted. Amounts become whole cents through centsOf and
 * go back to text through moneyOfCents. Failures set problem_ through readFailed, and figures,
 * tills, recorded and record each clear it first.
 */
#include "store/DailyClose.h"

#include <QHash>
#include <QMap>

#include <cmath>

#include "store/Database.h"
#include "store/NumberRules.h"
#include "store/SaleReturns.h"
#include "store/TextRules.h"
#include "store/Transaction.h"

namespace {

// Rounds to the nearest cent, halves away from zero; 12.5 becomes 1250.
qint64 centsOf(const QString& money) { return std::llround(numberOf(money) * 100.0); }

// Writes the sign, the whole units and two-digit cents: -1205 gives "-12.05" and 5 gives "0.05".
QString moneyOfCents(qint64 cents) {
    // The division and remainder are taken on the absolute value, since -1205 % 100 would be -5
    // and print wrongly.
    const qint64 whole = std::llabs(cents);
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(whole / 100)
        .arg(whole % 100, 2, 10, QLatin1Char('0'));
}

// One sale as figures() totals it. `paid` collects cents from its payments, or from its lines when
// hasPayments stays false.
struct SaleRow {
    QString cashier;
    bool isReturn = false;
    qint64 paid = 0;
    bool hasPayments = false;
};

}  // namespace

// Float "200.00" and cash "56.50" give 20000 + 5650 = 25650, shown as "256.50".
QString DailyClose::expectedCash(const QString& cashFloat, const Figures& figures) {
    return moneyOfCents(centsOf(cashFloat) + centsOf(figures.cash));
}

// Counted "250" and expected "256.50" give 25000 − 25650 = −650, shown as "-6.50".
QString DailyClose::difference(const QString& counted, const QString& expected) {
    return moneyOfCents(centsOf(counted) - centsOf(expected));
}

// Returns false so a caller can return it directly. The message is the fixed text followed by the
// database's own problem.
bool DailyClose::readFailed() {
    problem_ = QStringLiteral("查询失败！") + db_.problem();
    return false;
}

QString DailyClose::scopeCondition(const Scope& scope, QVariantList& values) const {
    // The day runs from 00:00:00 to 23:59:59 inclusive. The two bounds go first, in placeholder
    // order, and any till and cashier values follow in the order their conditions are added.
    values << storedDateTimeText(QDateTime(scope.day, QTime(0, 0, 0)))
           << storedDateTimeText(QDateTime(scope.day, QTime(23, 59, 59)));
    // The leading space lets callers append this straight after "WHERE".
    QString condition = QStringLiteral(" r.销售时间 BETWEEN ? AND ?");
    const Engine& engine = db_.engine();
    if (!scope.till.isEmpty()) {
        condition += QStringLiteral(" AND ") + engine.equalCondition(QStringLiteral("r.收银台"));
        values << scope.till;
    }
    if (!scope.cashier.isEmpty()) {
        condition += QStringLiteral(" AND ") + engine.equalCondition(QStringLiteral("r.收银员"));
        values << scope.cashier;
    }
    return condition;
}

std::optional<DailyClose::Figures> DailyClose::figures(const Scope& scope) {
    problem_.clear();
    // One snapshot for all three queries, so payments and lines are read as of the same moment as
    // the sales; it is committed once the reading is done.
    Transaction reading = db_.snapshot();
    if (!reading.isActive()) {
        readFailed();
        return std::nullopt;
    }
    QVariantList values;
    const QString where = scopeCondition(scope, values);
    RecordSet sales = db_.query(
        QStringLiteral("SELECT r.ID AS ID, r.数量 AS 数量, r.金额 AS 金额, r.收银员 AS 收银员, r.原单 AS 原单 "
                       "FROM 销售记录 r WHERE") + where, values);
    if (!sales.ok()) {
        readFailed();
        return std::nullopt;
    }
    QHash<qint64, SaleRow> rows;
    Figures figures;
    qint64 beforeDiscount = 0;
    // Returns are counted apart and left out of beforeDiscount, which adds only the sales' 金额.
    for (; !sales.isPastLast(); sales.next()) {
        SaleRow row;
        row.cashier = sales.text(QStringLiteral("收银员"));
        row.isReturn = SaleReturns::isReturn(sales.text(QStringLiteral("原单")), sales.text(QStringLiteral("数量")));
        if (row.isReturn) {
            ++figures.returns;
        } else {
            ++figures.sales;
            beforeDiscount += centsOf(sales.text(QStringLiteral("金额")));
        }
        // Keyed by ID so the payment and line rows below can find their sale.
        rows.insert(sales.integer(QStringLiteral("ID")), row);
    }

    QMap<QString, qint64> byMethod;
    // Reuses the same condition and values; it works because every query names the sales table r.
    RecordSet payments = db_.query(QStringLiteral("SELECT p.关联 AS 关联, p.方式 AS 方式, p.金额 AS 金额 FROM 付款明细 p "
                                                  "JOIN 销售记录 r ON r.ID = p.关联 WHERE") + where, values);
    if (!payments.ok()) {
        readFailed();
        return std::nullopt;
    }
    for (; !payments.isPastLast(); payments.next()) {
        const auto row = rows.find(payments.integer(QStringLiteral("关联")));
        if (row == rows.end()) continue;  // stored after the sales were read: not in this snapshot
        const qint64 cents = centsOf(payments.text(QStringLiteral("金额")));
        row->paid += cents;
        row->hasPayments = true;
        // Sales and returns alike add to their method's total.
        byMethod[payments.text(QStringLiteral("方式"))] += cents;
    }
    // Sales stored before payments were kept: what their lines charged, by an unknown method.
    RecordSet unrecorded = db_.query(
        QStringLiteral("SELECT d.关联 AS 关联, d.折后 AS 折后 FROM 销售详情 d JOIN 销售记录 r ON r.ID = d.关联 WHERE") + where +
            QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM 付款明细 p WHERE p.关联 = r.ID)"),
        values);
    if (!unrecorded.ok()) {
        readFailed();
        return std::nullopt;
    }
    for (; !unrecorded.isPastLast(); unrecorded.next()) {
        const auto row = rows.find(unrecorded.integer(QStringLiteral("关联")));
        // Skips sales the first query did not read and any that have payment rows, so no sale is
        // counted both ways.
        if (row == rows.end() || row->hasPayments) continue;
        const qint64 cents = centsOf(unrecorded.text(QStringLiteral("折后")));
        row->paid += cents;
        byMethod[QStringLiteral("未记录")] += cents;
    }
    reading.commit();

    qint64 charged = 0;
    qint64 refunds = 0;
    QMap<QString, CashierTotal> byCashier;
    // The hash's order does not matter: byCashier is a QMap, so cashiers come out in name order.
    for (const SaleRow& row : std::as_const(rows)) {
        CashierTotal& cashier = byCashier[row.cashier];
        cashier.cashier = row.cashier;
        if (row.isReturn) {
            // Subtracted, so a return that paid −3000 cents makes refunds 3000, which is reported
            // above 0.
            refunds -= row.paid;
            ++cashier.returns;
        } else {
            charged += row.paid;
            ++cashier.sales;
        }
        // net is kept as money text, so it is read back to cents and rewritten for each row;
        // returns add their paid as well.
        cashier.net = moneyOfCents(centsOf(cashier.net) + row.paid);
    }
    figures.beforeDiscount = moneyOfCents(beforeDiscount);
    // The gap between the sales' totals and what was paid for them: 10000 before and 9200 charged
    // give "8.00".
    figures.discounts = moneyOfCents(beforeDiscount - charged);
    figures.charged = moneyOfCents(charged);
    figures.refunds = moneyOfCents(refunds);
    figures.net = moneyOfCents(charged - refunds);
    // With no 现金 entry, value() gives 0, so cash is "0.00".
    figures.cash = moneyOfCents(byMethod.value(cashMethod()));
    // The QMap yields methods in key order.
    for (auto method = byMethod.cbegin(); method != byMethod.cend(); ++method)
        figures.byMethod.append({method.key(), moneyOfCents(method.value())});
    for (const CashierTotal& cashier : std::as_const(byCashier)) figures.byCashier.append(cashier);
    return figures;
}

std::optional<QStringList> DailyClose::tills(const QDate& day) {
    problem_.clear();
    QVariantList values;
    // A scope without till or cashier, so only the day's bounds apply.
    const QString where = scopeCondition({day, {}, {}}, values);
    // Sales with no till are left out; ORDER BY 1 sorts on the only column.
    RecordSet rows = db_.query(QStringLiteral("SELECT DISTINCT r.收银台 AS 收银台 FROM 销售记录 r WHERE") + where +
                                   QStringLiteral(" AND r.收银台 IS NOT NULL ORDER BY 1"),
                               values);
    if (!rows.ok()) {
        readFailed();
        return std::nullopt;
    }
    QStringList names;
    for (; !rows.isPastLast(); rows.next()) names << rows.text(QStringLiteral("收银台"));
    return names;
}

std::optional<DailyClose::Record> DailyClose::recorded(const Scope& scope) {
    problem_.clear();
    // As the index that allows one close a day compares them: letter case aside.
    RecordSet rows = db_.query(QStringLiteral("SELECT * FROM 日结记录 WHERE 日期 = ? AND lower(coalesce(收银台, '')) = lower(CAST(? AS TEXT)) "
                                              "AND lower(coalesce(收银员, '')) = lower(CAST(? AS TEXT))"),
                               {scope.day.toString(QStringLiteral("yyyy-MM-dd")), scope.till, scope.cashier});
    if (!rows.ok()) {
        readFailed();
        return std::nullopt;
    }
    // Carries the asked scope with every other field empty, which is how "no close" is returned.
    Record close{scope, {}, {}, {}, {}, {}, {}};
    if (rows.isPastLast()) return close;
    close.cashFloat = rows.text(QStringLiteral("备用金"));
    close.expected = rows.text(QStringLiteral("应有现金"));
    close.counted = rows.text(QStringLiteral("实点现金"));
    close.difference = rows.text(QStringLiteral("差额"));
    close.closedBy = rows.text(QStringLiteral("结账人"));
    close.closedAt = rows.text(QStringLiteral("结账时间"));
    return close;
}

QString DailyClose::lastFloat(const QString& till) {
    // Matched on till alone, without regard to letter case, newest by ID, across all days and
    // cashiers.
    RecordSet rows = db_.query(QStringLiteral("SELECT 备用金 FROM 日结记录 WHERE lower(coalesce(收银台, '')) = lower(CAST(? AS TEXT)) "
                                              "ORDER BY ID DESC LIMIT 1"),
                               {till});
    // A failed query and a missing close both give the empty text, and problem_ is not set.
    return rows.ok() && !rows.isPastLast() ? rows.text(QStringLiteral("备用金")) : QString();
}

bool DailyClose::record(const Record& close) {
    problem_.clear();
    // An empty till or cashier is stored as NULL, which recorded() matches through coalesce.
    const auto orNull = [](const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); };
    if (db_.execute(QStringLiteral("INSERT INTO 日结记录 (日期, 收银台, 收银员, 备用金, 应有现金, 实点现金, 差额, 结账人, 结账时间) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {close.scope.day.toString(QStringLiteral("yyyy-MM-dd")), orNull(close.scope.till),
                     orNull(close.scope.cashier), close.cashFloat, close.expected, close.counted, close.difference,
                     close.closedBy, close.closedAt}))
        return true;
    // Saved before recorded() runs, because that query clears and resets what db_.problem()
    // reports.
    const QString failure = db_.problem();
    // Closed already, perhaps by another till a moment ago: say by whom.
    const std::optional<Record> earlier = recorded(close.scope);
    // Only a found close with closedBy set is taken as closed already; a failed lookup or no close
    // reports the insert's own failure.
    if (earlier && !earlier->closedBy.isEmpty()) {
        problem_ = QStringLiteral("这一天已经结过账了（%1 于 %2 结账），不能再次结账。")
                       .arg(earlier->closedBy, earlier->closedAt);
        return false;
    }
    problem_ = QStringLiteral("日结保存失败！") + failure;
    return false;
}
