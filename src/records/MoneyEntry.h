#pragma once

#include <QString>
#include <optional>

// An amount of money the user typed, such as the cash counted in the drawer: a whole number of
// yuan with at most two decimals ("1200", "1200.5", ".50"), blanks around it ignored, full-width
// digits read as digits. Its money text ("1200.50"); none, with *problem saying in Chinese what
// is wrong with the field called `field`, for an empty, negative or not numeric text.
std::optional<QString> enteredMoney(const QString& text, const QString& field, QString* problem);
