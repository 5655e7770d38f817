#pragma once

#include <QString>
#include <QVariant>
#include <QStringList>
#include <functional>
#include <optional>

class Database;

// One value of the shop's settings record. The switches hold "真" or "假".
enum class ShopSetting {
    ShopName,
    Notes,
    NumberFormatMode,  // "1": the shop's own prefix, "2": the date
    CustomPrefix,
    PhoneListOn,
    CustomerListOn,
    DiscountListOn,
    PaymentListOn,
    SaveSalesRecords,
    ShowPrintDone,
    AskPrintAgain,
    PrintUnitPrice,
    PaperMargin,
    PrintOffset,
    RememberedUser,
    DirectLogin,  // "1" on; "0" or nothing off
    PrintLogo,
    Logo,
    CashierReturns,  // "真": cashiers may take goods back; nothing or "假": administrators only
};

// The shop's settings record (配置文件). Every operation reads or writes afresh, so every window
// sees the record as it is now.
class ShopSettings {
public:
    enum class NumberFormatSaved { Done, ModeFailed, PrefixFailed };
    struct ShopTexts {
        QString shopName;
        QString notes;
    };

    explicit ShopSettings(Database& db) : db_(db) {}

    // The setting's text; empty when there is no record, nothing when the query failed.
    std::optional<QString> read(ShopSetting setting);
    bool write(ShopSetting setting, const QVariant& value);
    // Stores "真" or "假".
    bool writeSwitch(ShopSetting setting, bool on);
    // Shop name and notes together, as the receipt prints them; nothing when the query failed.
    std::optional<ShopTexts> shopTexts();
    bool saveShopTexts(const QString& shopName, const QString& notes);
    // From now on the program starts as this user without asking for a password.
    bool rememberLogin(const QString& userName);
    bool cancelDirectLogin();
    // Mode and prefix change together or not at all; says which of them failed.
    NumberFormatSaved saveNumberFormat(bool customPrefix, const QString& prefix);
    bool saveLogoGeometry(int offset, int height, int width);

private:
    // Row 1's columns as the journal keeps them.
    QString describe(const QStringList& columns);
    // The change and its journal entry, all or nothing.
    bool changed(const QStringList& columns, const std::function<bool()>& change);

    Database& db_;
};
