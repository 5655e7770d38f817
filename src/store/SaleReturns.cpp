/*
 * Checks and stores goods taken back against an original sale. read() builds the original's items
 * from its own lines, less every earlier return's lines, matching them by name and money-formatted
 * price. original() hands that view to the caller. storeReturn() reads it again inside a
 * transaction after taking the engine's sales lock, checks each wanted quantity against what is
 * still returnable, and inserts the return through SalesBook with a journal entry before
 * committing. Each failure leaves a message for the user in problem_ through fail(), and each
 * public entry clears it first.
 */
#include "store/SaleReturns.h"

#include <cmath>

#include "store/Database.h"
#include "store/Journal.h"
#include "store/NumberRules.h"
#include "store/ShopSettings.h"
#include "store/TextRules.h"
#include "store/Transaction.h"

namespace {

// Quantities are decimal texts added up as doubles; less than this apart is the same quantity.
constexpr double sameQuantity = 1e-6;

// `earlier` counts the returns already stored against the original, so the first return gets
// suffix 1: receipt A1 with two earlier returns becomes A1-退3.
QString returnNumber(const QString& original, int earlier) {
    return original + QStringLiteral("-退") + QString::number(earlier + 1);
}

}  // namespace

double SaleReturns::refundFor(const Item& item, double quantity) {
    // When the quantity is all that is left, the refund is what was charged less what earlier
    // returns paid back, so rounding leftovers land on the last return. For example, 3 sold with
    // 10.00 charged, returned 1 then 2: the first gets round2(10/3) = 3.33 and the last gets 10.00
    // - 3.33 = 6.67. Otherwise the refund is the per-piece charged share times the quantity, and 0
    // when nothing was sold.
    if (std::fabs(quantity - item.returnable()) <= sameQuantity) return round2(item.charged - item.refunded);
    return item.sold > 0 ? round2(item.charged / item.sold * quantity) : 0;
}

bool SaleReturns::isReturn(const QString& original, const QString& quantity) {
    return !original.isEmpty() || numberOf(quantity) < 0;
}

// The setting is read only for non-administrators; any stored value other than the single accepted
// one means no.
std::optional<bool> SaleReturns::allowedFor(const CurrentUser& user) {
    if (user.isAdministrator()) return true;
    const std::optional<QString> allowed = ShopSettings(db_).read(ShopSetting::CashierReturns);
    if (!allowed) return std::nullopt;
    return *allowed == QStringLiteral("真");
}

// Returns false so a caller can record the message and leave in one expression; the message stays
// until the next public call clears it.
bool SaleReturns::fail(const QString& problem) {
    problem_ = problem;
    return false;
}

std::optional<qint64> SaleReturns::findReceipt(const QString& number) {
    problem_.clear();
    RecordSet rows = db_.query(QStringLiteral("SELECT ID FROM 销售记录 WHERE 销售票号 = ? ORDER BY ID DESC LIMIT 1"),
                               {number.trimmed()});
    if (!rows.ok()) {
        fail(QStringLiteral("查询失败！") + db_.problem());
        return std::nullopt;
    }
    // Ordering by ID descending with LIMIT 1 picks the newest when several sales share a number; 0
    // means none was found, kept apart from nullopt, which means the query failed.
    return rows.isPastLast() ? 0 : rows.integer(QStringLiteral("ID"));
}

std::optional<SaleReturns::Original> SaleReturns::original(qint64 receipt) {
    problem_.clear();
    return read(receipt);
}

// Shared by original() and storeReturn(); it does not clear problem_, so both callers do that
// first.
std::optional<SaleReturns::Original> SaleReturns::read(qint64 receipt) {
    RecordSet sale = db_.query(QStringLiteral("SELECT 销售票号, 销售时间, 数量, 收银员, 原单 FROM 销售记录 WHERE ID = ?"),
                               {receipt});
    if (!sale.ok()) {
        fail(QStringLiteral("查询失败！") + db_.problem());
        return std::nullopt;
    }
    if (sale.isPastLast()) {
        fail(QStringLiteral("找不到这张销售单，可能已被删除。"));
        return std::nullopt;
    }
    Original found;
    found.id = receipt;
    found.receiptNumber = sale.text(QStringLiteral("销售票号"));
    found.time = sale.text(QStringLiteral("销售时间"));
    found.cashier = sale.text(QStringLiteral("收银员"));
    if (isReturn(sale.text(QStringLiteral("原单")), sale.text(QStringLiteral("数量")))) {
        fail(QStringLiteral("单号 %1 本身是一张退货单，不能再退货。").arg(found.receiptNumber));
        return std::nullopt;
    }
    // Sold first, then what every earlier return took back (their quantities are negative).
    RecordSet lines = db_.query(QStringLiteral("SELECT d.关联 AS 单, d.名称 AS 名称, d.单价 AS 单价, d.数量 AS 数量, "
                                               "d.折后 AS 折后 FROM 销售详情 d WHERE d.关联 = ? "
                                               "UNION ALL SELECT d.关联, d.名称, d.单价, d.数量, d.折后 FROM 销售详情 d "
                                               "JOIN 销售记录 r ON r.ID = d.关联 WHERE r.原单 = ? ORDER BY 1, 2"),
                                {receipt, receipt});
    if (!lines.ok()) {
        fail(QStringLiteral("查询失败！") + db_.problem());
        return std::nullopt;
    }
    for (; !lines.isPastLast(); lines.next()) {
        // A row belongs to the original when its receipt is the one asked for; every other row
        // comes from one of its returns.
        const bool sold = lines.integer(QStringLiteral("单")) == receipt;
        const QString name = lines.text(QStringLiteral("名称"));
        const QString price = formatMoneyText(lines.text(QStringLiteral("单价")));
        const double quantity = numberOf(lines.text(QStringLiteral("数量")));
        const double charged = numberOf(lines.text(QStringLiteral("折后")));
        Item* item = nullptr;
        // Items are keyed by name and formatted price, so the same product sold at two prices
        // stays two items, and lines sharing both add up into one.
        for (Item& known : found.items)
            if (known.name == name && known.price == price) item = &known;
        if (!item) {
            // A return line for something the sale never had (changed by hand) changes nothing.
            if (!sold) continue;
            found.items.append({name, price});
            item = &found.items.last();
        }
        if (sold) {
            item->sold += quantity;
            item->charged += charged;
        } else {
            // Return lines are stored negative, so subtracting makes `returned` and `refunded`
            // positive: a return line of -2 adds 2 to `returned`.
            item->returned -= quantity;
            item->refunded -= charged;
        }
    }
    return found;
}

std::optional<SaleReturns::Stored> SaleReturns::storeReturn(const Request& request) {
    problem_.clear();
    QList<Wanted> wanted;
    // Quantities of zero or within sameQuantity of it are dropped, so a request where every
    // quantity is 0 is refused as nothing chosen.
    for (const Wanted& item : request.items)
        if (item.quantity > sameQuantity) wanted.append(item);
    if (wanted.isEmpty()) {
        fail(QStringLiteral("请输入要退货的数量！"));
        return std::nullopt;
    }
    // The full request is checked, so one negative quantity is refused even when it sits beside
    // valid ones.
    for (const Wanted& item : request.items) {
        if (item.quantity < 0) {
            fail(QStringLiteral("“%1”的退货数量不能是负数！").arg(item.name));
            return std::nullopt;
        }
    }
    if (request.method.trimmed().isEmpty()) {
        fail(QStringLiteral("请选择退款方式！"));
        return std::nullopt;
    }
    Transaction transaction = db_.transaction();
    // The lock statement is empty for an engine that has none; then only the transaction surrounds
    // the check and the store.
    const QString lock = db_.engine().salesLockStatement();
    if (!transaction.isActive() || (!lock.isEmpty() && !db_.query(lock).ok())) {
        fail(QStringLiteral("退货失败！") + db_.problem());
        return std::nullopt;
    }
    // Read again under the lock: another till may have taken goods back meanwhile.
    const std::optional<Original> original = read(request.original);
    if (!original) return std::nullopt;
    // Counted after the lock is taken, so the new suffix follows every return already stored
    // against this original.
    RecordSet earlier = db_.query(QStringLiteral("SELECT count(*) AS n FROM 销售记录 WHERE 原单 = ?"), {request.original});
    if (!earlier.ok()) {
        fail(QStringLiteral("退货失败！") + db_.problem());
        return std::nullopt;
    }

    Stored stored;
    SalesBook::Sale& sale = stored.sale;
    sale.receiptNumber = returnNumber(original->receiptNumber, static_cast<int>(earlier.integer(QStringLiteral("n"))));
    sale.time = request.time;
    sale.cashier = request.cashier;
    sale.till = request.till;
    sale.original = request.original;
    const QString note = request.note.trimmed();
    sale.note = QStringLiteral("退货，原单 ") + original->receiptNumber + (note.isEmpty() ? QString() : QLatin1Char(' ') + note);
    double quantity = 0;
    double amount = 0;
    double refund = 0;
    for (const Wanted& item : wanted) {
        const Item* known = nullptr;
        for (const Item& candidate : original->items)
            if (candidate.name == item.name && candidate.price == formatMoneyText(item.price)) known = &candidate;
        if (!known) {
            fail(QStringLiteral("原单 %1 中没有“%2”。").arg(original->receiptNumber, item.name));
            return std::nullopt;
        }
        // sameQuantity absorbs drift from adding doubles: with 3 sold and 1 returned, a request
        // for 2.0000001 still passes.
        if (item.quantity > known->returnable() + sameQuantity) {
            fail(QStringLiteral("“%1”最多还能退 %2，不能退 %3！")
                     .arg(item.name, numberText(std::max(0.0, known->returnable())), numberText(item.quantity)));
            return std::nullopt;
        }
        const double back = refundFor(*known, item.quantity);
        // lineAmount is the undiscounted price times the quantity, while `back` is the discounted
        // refund; both go into the line as negative money texts.
        const double lineAmount = round2(numberOf(known->price) * item.quantity);
        sale.lines.append({known->name, numberText(-item.quantity), known->price, moneyText(-lineAmount),
                           moneyText(-back), QStringLiteral("退货")});
        quantity += item.quantity;
        amount += lineAmount;
        refund += back;
    }
    sale.quantity = numberText(-quantity);
    sale.amount = moneyText(-amount);
    stored.refund = moneyText(refund);
    sale.payments.append({request.method.trimmed(), moneyText(-refund)});
    // insertSale writes inside this transaction, and describeSale then reads the stored return
    // back for the journal. A zero ID, a failed journal entry and a failed commit all end with the
    // same message.
    stored.id = SalesBook(db_).insertSale(sale);
    if (stored.id == 0 ||
        !Journal(db_).append(Journal::Kind::Return,
                             QStringLiteral("退货 %1，原单 %2").arg(sale.receiptNumber, original->receiptNumber),
                             QString(), SalesBook(db_).describeSale(stored.id) + QStringLiteral("\n退款 %1 元（%2）").arg(stored.refund, request.method.trimmed())) ||
        !transaction.commit()) {
        fail(QStringLiteral("退货失败！") + db_.problem());
        return std::nullopt;
    }
    return stored;
}
