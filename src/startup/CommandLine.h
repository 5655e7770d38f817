#pragma once

#include <QString>
#include <QStringList>

// What the words after the program's name ask for, read before any window exists so that
// --help and --version work on a terminal without a display. Qt's own options (-platform,
// -style, …) are let through for QApplication; anything else unknown is a mistake.
// The import helper (--import-access-database) is dispatched before this, as it always was.
class CommandLine {
public:
    enum class Action { RunProgram, ShowHelp, ShowVersion, CopyToServer, Mistake };

    // arguments as QCoreApplication would give them, the program's name first.
    CommandLine(const QStringList& arguments, bool chinese);

    Action action() const { return action_; }
    // For CopyToServer; empty when it was left out (the command then says how to use it).
    QString serverUrl() const { return serverUrl_; }
    // The help, the version line or the mistake, in the chosen language, ending in a newline.
    QString message() const { return message_; }

    // Whether the locale asks for Chinese messages: the first of LC_ALL, LC_MESSAGES and LANG
    // that is set decides, as for any other program.
    static bool chineseFromEnvironment();

private:
    QString helpText() const;
    QString versionText() const;
    QString mistake(const QString& english, const QString& chinese) const;

    bool chinese_;
    Action action_ = Action::RunProgram;
    QString serverUrl_;
    QString message_;
};
