#pragma once

#include <QString>

#include "store/PrintOptions.h"

enum class ShopSetting;
class Database;
class Prompter;
class QWidget;

// Readers of the shop's settings record that tell the user when it cannot be read. Each runs its
// own query, so every window sees the record as it is now. A failed query shows "查询失败！" and
// gives the neutral value.
QString readConfigText(Database& db, Prompter& prompter, ShopSetting setting, QWidget* owner = nullptr);
// Whether the switch holds "真".
bool readConfigFlag(Database& db, Prompter& prompter, ShopSetting setting, QWidget* owner = nullptr);
// A text for the caller's whole-number rule; "假" (so 0) when the query fails.
QString readConfigNumber(Database& db, Prompter& prompter, ShopSetting setting, QWidget* owner = nullptr);
// Whether to print the logo, as stored; "logo数据打开失败！" on failure.
QString readLogoFlag(Database& db, Prompter& prompter, QWidget* owner = nullptr);
// Every receipt setting, as the counter reads them when it opens.
PrintOptions readPrintOptions(Database& db, Prompter& prompter, QWidget* owner = nullptr);
