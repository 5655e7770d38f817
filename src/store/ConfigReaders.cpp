/*
 * Reads single shop settings through a fresh ShopSettings over the given Database, and turns a
 * failed read into a prompt plus a fallback value. The text and flag readers fall back to the
 * empty text, so a flag reads as off. The number reader falls back to "假", and the logo reader
 * shows its own message with the error icon. readPrintOptions calls them one after another, so
 * each setting that fails prompts on its own.
 */
#include "store/ConfigReaders.h"

#include "store/NumberRules.h"

#include "platform/Prompter.h"
#include "store/ShopSettings.h"

namespace {

const QString queryFailed = QStringLiteral("查询失败！");

}  // namespace

QString readConfigText(Database& db, Prompter& prompter, ShopSetting setting, QWidget* owner) {
    const std::optional<QString> text = ShopSettings(db).read(setting);
    if (!text) prompter.tell(owner, queryFailed);
    return text.value_or(QString());
}

bool readConfigFlag(Database& db, Prompter& prompter, ShopSetting setting, QWidget* owner) {
    // Only the exact text "真" counts as on; the empty text from a failed read gives false.
    return readConfigText(db, prompter, setting, owner) == QStringLiteral("真");
}

QString readConfigNumber(Database& db, Prompter& prompter, ShopSetting setting, QWidget* owner) {
    const std::optional<QString> text = ShopSettings(db).read(setting);
    if (text) return *text;
    prompter.tell(owner, queryFailed);
    // Unlike readConfigText, a failure here gives "假", not the empty text; readPrintOptions hands
    // it to wholeNumberOf.
    return QStringLiteral("假");
}

QString readLogoFlag(Database& db, Prompter& prompter, QWidget* owner) {
    const std::optional<QString> flag = ShopSettings(db).read(ShopSetting::PrintLogo);
    if (!flag) prompter.tell(owner, QStringLiteral("logo数据打开失败！"), MessageIcon::Error);
    return flag.value_or(QString());
}

PrintOptions readPrintOptions(Database& db, Prompter& prompter, QWidget* owner) {
    PrintOptions options;
    options.showPrintDone = readConfigFlag(db, prompter, ShopSetting::ShowPrintDone, owner);
    options.askPrintAgain = readConfigFlag(db, prompter, ShopSetting::AskPrintAgain, owner);
    options.printUnitPrice = readConfigFlag(db, prompter, ShopSetting::PrintUnitPrice, owner);
    // Uses the logo reader rather than readConfigFlag, so a failure shows the logo's own message
    // with the error icon.
    options.printLogo = readLogoFlag(db, prompter, owner) == QStringLiteral("真");
    // wholeNumberOf's result is narrowed to int by static_cast; the offset below is handled the
    // same way.
    options.paperMargin = static_cast<int>(wholeNumberOf(readConfigNumber(db, prompter, ShopSetting::PaperMargin, owner)));
    options.printOffset = static_cast<int>(wholeNumberOf(readConfigNumber(db, prompter, ShopSetting::PrintOffset, owner)));
    return options;
}
