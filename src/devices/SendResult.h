#pragma once

#include <QString>

// How sending to the printer or the drawer went: on failure, why, in plain Chinese.
struct SendResult {
    bool ok = false;
    QString problem;

    static SendResult success() { return {true, QString()}; }
    static SendResult failure(const QString& why) { return {false, why}; }
};
