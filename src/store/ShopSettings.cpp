#include "store/ShopSettings.h"

#include "store/Database.h"
#include "store/Journal.h"
#include "store/Transaction.h"

namespace {

QString columnOf(ShopSetting setting) {
    switch (setting) {
        case ShopSetting::ShopName:
            return QStringLiteral("店名");
        case ShopSetting::Notes:
            return QStringLiteral("备注");
        case ShopSetting::NumberFormatMode:
            return QStringLiteral("全局单号格式");
        case ShopSetting::CustomPrefix:
            return QStringLiteral("单号格式");
        case ShopSetting::PhoneListOn:
            return QStringLiteral("电话");
        case ShopSetting::CustomerListOn:
            return QStringLiteral("客户");
        case ShopSetting::DiscountListOn:
            return QStringLiteral("折扣");
        case ShopSetting::PaymentListOn:
            return QStringLiteral("付款方式的选中");
        case ShopSetting::SaveSalesRecords:
            return QStringLiteral("保存销售记录");
        case ShopSetting::ShowPrintDone:
            return QStringLiteral("显示打印完毕");
        case ShopSetting::AskPrintAgain:
            return QStringLiteral("提示再次打印");
        case ShopSetting::PrintUnitPrice:
            return QStringLiteral("打印单价");
        case ShopSetting::PaperMargin:
            return QStringLiteral("纸张边距");
        case ShopSetting::PrintOffset:
            return QStringLiteral("打印偏差");
        case ShopSetting::RememberedUser:
            return QStringLiteral("用户登录");
        case ShopSetting::DirectLogin:
            return QStringLiteral("直接登录");
        case ShopSetting::PrintLogo:
            return QStringLiteral("是否打印logo");
        case ShopSetting::Logo:
            return QStringLiteral("logo");
        case ShopSetting::CashierReturns:
            return QStringLiteral("收银员退货");
    }
    return QString();
}

}  // namespace

std::optional<QString> ShopSettings::read(ShopSetting setting) {
    const QString column = columnOf(setting);
    // Writes go to row 1; these two have always been read from there, the rest from the first row.
    const bool rowOne = setting == ShopSetting::CustomPrefix || setting == ShopSetting::PrintLogo;
    RecordSet rows =
        db_.query(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM 配置文件 ") +
                  (rowOne ? QStringLiteral("WHERE ID = 1") : QStringLiteral("ORDER BY ID LIMIT 1")));
    if (!rows.ok()) return std::nullopt;
    return rows.text(column);
}

bool ShopSettings::write(ShopSetting setting, const QVariant& value) {
    const QString column = columnOf(setting);
    return changed({column}, [&] {
        return db_.execute(QStringLiteral("UPDATE 配置文件 SET ") + column + QStringLiteral(" = ? WHERE ID = 1"), {value});
    });
}

QString ShopSettings::describe(const QStringList& columns) {
    RecordSet row = db_.query(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                              QStringLiteral(" FROM 配置文件 WHERE ID = 1"));
    if (!row.ok() || row.isPastLast()) return QString();
    QStringList parts;
    for (const QString& column : columns) {
        // A picture is told by its size, not its bytes.
        const QString value = column == QStringLiteral("logo")
                                  ? QStringLiteral("（图片 %1 字节）").arg(row.bytes(column).size())
                                  : row.text(column);
        parts << column + QLatin1Char('=') + value;
    }
    return parts.join(QLatin1Char(' '));
}

bool ShopSettings::changed(const QStringList& columns, const std::function<bool()>& change) {
    return Journal::withEntry(db_, Journal::Kind::ShopSetting, QStringLiteral("修改设置：") + columns.join(QStringLiteral("、")),
                              [&] { return describe(columns); }, change);
}

bool ShopSettings::writeSwitch(ShopSetting setting, bool on) {
    return write(setting, on ? QStringLiteral("真") : QStringLiteral("假"));
}

std::optional<ShopSettings::ShopTexts> ShopSettings::shopTexts() {
    RecordSet rows = db_.query(QStringLiteral("SELECT 店名, 备注 FROM 配置文件 ORDER BY ID LIMIT 1"));
    if (!rows.ok()) return std::nullopt;
    return ShopTexts{rows.text(QStringLiteral("店名")), rows.text(QStringLiteral("备注"))};
}

bool ShopSettings::saveShopTexts(const QString& shopName, const QString& notes) {
    return changed({QStringLiteral("店名"), QStringLiteral("备注")}, [&] {
        return db_.execute(QStringLiteral("UPDATE 配置文件 SET 店名 = ?, 备注 = ? WHERE ID = 1"), {shopName, notes});
    });
}

bool ShopSettings::rememberLogin(const QString& userName) {
    return changed({QStringLiteral("用户登录"), QStringLiteral("直接登录")}, [&] {
        return db_.execute(QStringLiteral("UPDATE 配置文件 SET 用户登录 = ?, 直接登录 = '1' WHERE ID = 1"), {userName});
    });
}

bool ShopSettings::cancelDirectLogin() {
    return write(ShopSetting::DirectLogin, QStringLiteral("0"));
}

ShopSettings::NumberFormatSaved ShopSettings::saveNumberFormat(bool customPrefix, const QString& prefix) {
    Transaction transaction = db_.transaction();
    // The mode has always been set in every row.
    if (!transaction.isActive() || !db_.execute(QStringLiteral("UPDATE 配置文件 SET 全局单号格式 = ?"),
                                                {customPrefix ? QStringLiteral("1") : QStringLiteral("2")}))
        return NumberFormatSaved::ModeFailed;
    if (!db_.execute(QStringLiteral("UPDATE 配置文件 SET 单号格式 = ? WHERE ID = 1"), {prefix}) ||
        !Journal(db_).append(Journal::Kind::ShopSetting, QStringLiteral("修改设置：全局单号格式、单号格式"), QString(),
                             describe({QStringLiteral("全局单号格式"), QStringLiteral("单号格式")})) ||
        !transaction.commit())
        return NumberFormatSaved::PrefixFailed;
    return NumberFormatSaved::Done;
}

bool ShopSettings::saveLogoGeometry(int offset, int height, int width) {
    return changed({QStringLiteral("logo偏差"), QStringLiteral("logo高度"), QStringLiteral("logo宽度")}, [&] {
        return db_.execute(QStringLiteral("UPDATE 配置文件 SET logo偏差 = ?, logo高度 = ?, logo宽度 = ? WHERE ID = 1"),
                           {offset, height, width});
    });
}
