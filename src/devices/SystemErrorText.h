#pragma once

#include <QString>

// A system error as a shop's user can act on it, in Chinese; the system's own words for the rare rest.
QString systemErrorText(int error);
