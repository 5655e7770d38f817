#include "store/ReceiptNumbers.h"

#include "store/Database.h"

std::optional<QString> ReceiptNumbers::lastReceiptNumber() {
    RecordSet rows = db_.query(QStringLiteral("SELECT 销售票号 FROM 销售记录 ORDER BY ID DESC LIMIT 1"));
    if (!rows.ok()) return std::nullopt;
    return rows.text(QStringLiteral("销售票号"));
}
