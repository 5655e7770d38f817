/*
 * Ranks the products sold in a date range by adding up their receipt lines per name, with returns
 * counted through their negative lines.
 */
#include "store/SalesReports.h"

#include <QDateTime>

#include "store/Database.h"
#include "store/NumberRules.h"
#include "store/TextRules.h"

std::optional<QList<SalesReports::BestSeller>> SalesReports::bestSellers(const QDate& from, const QDate& to) {
    const Engine& engine = db_.engine();
    // engine.numberOf turns the text columns into numbers in each engine's own SQL so they can be
    // summed. The range covers whole days, from midnight of `from` to the last second of `to`,
    // compared as stored time texts.
    RecordSet rows = db_.query(
        QStringLiteral("SELECT d.名称 AS 名称, sum(%1) AS 数量合计, sum(%2) AS 金额合计 FROM 销售详情 d "
                       "JOIN 销售记录 r ON r.ID = d.关联 WHERE r.销售时间 BETWEEN ? AND ? "
                       "GROUP BY d.名称 ORDER BY 数量合计 DESC, 金额合计 DESC, d.名称")
            .arg(engine.numberOf(QStringLiteral("d.数量")), engine.numberOf(QStringLiteral("d.折后"))),
        {storedDateTimeText(QDateTime(from, QTime(0, 0, 0))), storedDateTimeText(QDateTime(to, QTime(23, 59, 59)))});
    if (!rows.ok()) return std::nullopt;
    QList<BestSeller> sellers;
    for (; !rows.isPastLast(); rows.next()) {
        // Both engines' sums read the same way: at most two decimals, as the counter writes them.
        sellers.append({rows.text(QStringLiteral("名称")),
                        numberText(round2(numberOf(rows.text(QStringLiteral("数量合计"))))),
                        formatMoneyText(numberText(round2(numberOf(rows.text(QStringLiteral("金额合计"))))))});
    }
    return sellers;
}
