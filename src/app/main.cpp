#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>

#include "legacy/AccessImportCommand.h"
#include "platform/DataDirectory.h"
#include "platform/SystemPlatform.h"
#include "startup/CommandLine.h"
#include "startup/CopyToServerCommand.h"
#include "startup/StartupSequence.h"

int main(int argc, char* argv[]) {
    // The helper that reads an old Access file runs without windows.
    if (argc > 1 && isAccessImportCommand(argv[1])) {
        QCoreApplication helper(argc, argv);
        return runAccessImportCommand(QCoreApplication::arguments().mid(1));
    }

    // Read before QApplication, which needs a display that --help and --version do not.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine(arguments, CommandLine::chineseFromEnvironment());
    switch (commandLine.action()) {
        case CommandLine::Action::ShowHelp:
        case CommandLine::Action::ShowVersion:
            std::fputs(commandLine.message().toLocal8Bit().constData(), stdout);
            return 0;
        case CommandLine::Action::Mistake:
            std::fputs(commandLine.message().toLocal8Bit().constData(), stderr);
            return 2;
        case CommandLine::Action::CopyToServer: {
            QCoreApplication command(argc, argv);
            return runCopyToServerCommand(resolveDataDirectory(), commandLine.serverUrl());
        }
        case CommandLine::Action::RunProgram:
            break;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Korvane"));
    QApplication::setApplicationVersion(QStringLiteral(KORVANE_VERSION));
    // Lets the desktop match windows to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(KORVANE_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("korvane")));
    QApplication::setQuitOnLastWindowClosed(false);

    // Standard buttons read 是 / 否 / 确定 / 取消.
    QTranslator qtTranslations;
    if (qtTranslations.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                            QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslations);

    SystemPlatform platform;
    StartupSequence startup(platform, resolveDataDirectory());
    // Queued: the sequence may decide to end before the event loop runs.
    QObject::connect(&startup, &StartupSequence::finished, &app, &QApplication::exit, Qt::QueuedConnection);
    startup.start();
    return app.exec();
}
