#include "store/ConfigReaders.h"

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
    return readConfigText(db, prompter, setting, owner) == QStringLiteral("真");
}

QString readConfigNumber(Database& db, Prompter& prompter, ShopSetting setting, QWidget* owner) {
    const std::optional<QString> text = ShopSettings(db).read(setting);
    if (text) return *text;
    prompter.tell(owner, queryFailed);
    return QStringLiteral("假");
}

QString readLogoFlag(Database& db, Prompter& prompter, QWidget* owner) {
    const std::optional<QString> flag = ShopSettings(db).read(ShopSetting::PrintLogo);
    if (!flag) prompter.tell(owner, QStringLiteral("logo数据打开失败！"), MessageIcon::Error);
    return flag.value_or(QString());
}
