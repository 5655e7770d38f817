#include "store/SalesSearch.h"

#include <QStringList>
#include <QVariantList>

#include "store/Database.h"
#include "store/NumberRules.h"
#include "store/TextRules.h"

namespace {

QString rangeStart(const SalesQueryConditions& c) { return storedDateTimeText(QDateTime(c.from, QTime(0, 0, 0))); }
QString rangeEnd(const SalesQueryConditions& c) { return storedDateTimeText(QDateTime(c.to, QTime(23, 59, 59))); }

}  // namespace

// Each receipt with what its customer was charged after discount, when its payments were kept.
QString SalesSearch::listedReceipts() const {
    return QStringLiteral("SELECT 销售记录.*, (SELECT sum(%1) FROM 付款明细 p WHERE p.关联 = 销售记录.ID) AS 实收合计 "
                          "FROM 销售记录 WHERE ")
        .arg(db_.engine().numberOf(QStringLiteral("p.金额")));
}

SaleListing SalesSearch::todaysSales(const QDateTime& now) {
    return SaleListing(
        db_.query(listedReceipts() + QStringLiteral("销售时间 BETWEEN ? AND ? ORDER BY 销售时间 DESC, ID DESC"),
                  {storedDateTimeText(QDateTime(now.date(), QTime(0, 0, 0))), storedDateTimeText(now)}));
}

SaleListing SalesSearch::salesWithNumberContaining(const QString& fragment) {
    return SaleListing(db_.query(listedReceipts() +
                                     db_.engine().likeCondition(QStringLiteral("销售票号")) + QStringLiteral(" ORDER BY ID"),
                                 {Engine::containsPattern(fragment)}));
}

SaleListing SalesSearch::salesMatching(const SalesQueryConditions& conditions) {
    return salesMatching(conditions, rangeHoldsMostSales(conditions));
}

SaleListing SalesSearch::salesMatching(const SalesQueryConditions& conditions, bool wideRange) {
    // A box checked but left empty asks for nothing: it would match every sale in fuzzy mode
    // (and an empty amount "0.00" many) and none in exact mode.
    SalesQueryConditions c = conditions;
    c.useQuantity = c.useQuantity && !c.quantity.isEmpty();
    c.useAmount = c.useAmount && !c.amount.isEmpty();
    c.useCashier = c.useCashier && !c.cashier.isEmpty();
    const Engine& engine = db_.engine();
    QVariantList values;
    QStringList parts;
    if (c.exact) {
        if (c.useQuantity) {
            parts << QStringLiteral("数量 = ?");
            values << c.quantity;
        }
        if (c.useAmount) {
            // As typed or in money form: 10 finds the stored 10.00.
            parts << QStringLiteral("(金额 = ? OR 金额 = ?)");
            values << c.amount << formatMoneyText(c.amount);
        }
        if (c.useCashier) {
            parts << engine.equalCondition(QStringLiteral("收银员"));
            values << c.cashier;
        }
    } else {
        if (c.useQuantity) {
            parts << engine.likeCondition(QStringLiteral("数量"));
            values << Engine::containsPattern(c.quantity);
        }
        if (c.useAmount) {
            parts << engine.likeCondition(QStringLiteral("金额"));
            values << Engine::containsPattern(formatMoneyText(c.amount));
        }
        if (c.useCashier) {
            parts << engine.likeCondition(QStringLiteral("收银员"));
            values << Engine::containsPattern(c.cashier);
        }
    }
    QString sql = listedReceipts();
    if (!parts.isEmpty()) {
        sql += QLatin1Char('(') + parts.join(c.exact ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) +
               QStringLiteral(") AND ");
    }
    // Over most of the table one pass over every row is quicker than the date index, and the
    // conditions go first as they rule out most rows; withoutIndex keeps the index out.
    sql += (wideRange && !parts.isEmpty() ? engine.withoutIndex(QStringLiteral("销售时间")) : QStringLiteral("销售时间")) +
           QStringLiteral(" BETWEEN ? AND ? ORDER BY ID");
    values << rangeStart(c) << rangeEnd(c);
    return SaleListing(db_.query(sql, values));
}

bool SalesSearch::rangeHoldsMostSales(const SalesQueryConditions& c) {
    if (!c.useQuantity && !c.useAmount && !c.useCashier) return false;  // the plan would not change
    // Receipts are numbered in the order they are stored, so the IDs of the range's first and last
    // sale, found at once through the date index, tell about how many sales it holds. A guess
    // that is off only costs time: both readings give the same rows.
    RecordSet ids = db_.query(
        QStringLiteral("SELECT (SELECT ID FROM 销售记录 WHERE 销售时间 >= ? ORDER BY 销售时间 LIMIT 1) AS first, "
                       "(SELECT ID FROM 销售记录 WHERE 销售时间 <= ? ORDER BY 销售时间 DESC LIMIT 1) AS last, "
                       "(SELECT min(ID) FROM 销售记录) AS lowest, (SELECT max(ID) FROM 销售记录) AS highest"),
        {rangeStart(c), rangeEnd(c)});
    if (ids.text(QStringLiteral("first")).isEmpty() || ids.text(QStringLiteral("last")).isEmpty()) return false;
    const qint64 inRange = ids.integer(QStringLiteral("last")) - ids.integer(QStringLiteral("first")) + 1;
    const qint64 all = ids.integer(QStringLiteral("highest")) - ids.integer(QStringLiteral("lowest")) + 1;
    return 2 * inRange > all;
}
