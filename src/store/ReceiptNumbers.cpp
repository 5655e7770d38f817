#include "store/ReceiptNumbers.h"

#include "store/Database.h"
#include "store/NumberRules.h"

std::optional<int> ReceiptNumbers::formatMode() {
    const std::optional<QString> mode =
        read(QStringLiteral("SELECT 全局单号格式 FROM 配置文件 ORDER BY ID LIMIT 1"), QStringLiteral("全局单号格式"));
    if (!mode) return std::nullopt;
    return static_cast<int>(wholeNumberOf(*mode));
}

std::optional<QString> ReceiptNumbers::customPrefix() {
    return read(QStringLiteral("SELECT 单号格式 FROM 配置文件 WHERE ID = 1"), QStringLiteral("单号格式"));
}

std::optional<QString> ReceiptNumbers::lastReceiptNumber() {
    return read(QStringLiteral("SELECT 销售票号 FROM 销售记录 ORDER BY ID DESC LIMIT 1"), QStringLiteral("销售票号"));
}

std::optional<QString> ReceiptNumbers::read(const QString& sql, const QString& column) {
    RecordSet rows = db_.query(sql);
    if (!rows.ok()) return std::nullopt;
    return rows.text(column);
}
