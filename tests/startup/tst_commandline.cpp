/*
 * Runs the built korvane binary as a child process and checks how it answers its command line.
 * Each row of answers_data gives environment settings, arguments, the expected exit code and text
 * fragments; answers strips locale and data-folder variables inherited from the test's own
 * environment, applies the row's settings, runs the program and checks the exit code, which stream
 * carries the text, and that every fragment appears.
 */
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The real program's command line: what it prints, where, and with which exit code.
class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
};

// The locale rows pin the order of lookup: LC_ALL, then LC_MESSAGES, then LANG, with English when
// none is set.
void CommandLineTest::answers_data() {
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("printed");  // on stdout when it succeeds, on stderr otherwise

    const QStringList english{QStringLiteral("LANG=en_US.UTF-8")};
    const QStringList chinese{QStringLiteral("LANG=zh_CN.UTF-8")};
    // Both help rows must mention each of these options, in either language.
    const QStringList everyOption{QStringLiteral("--help"), QStringLiteral("--version"),
                                  QStringLiteral("--copy-to-server URL"),
                                  QStringLiteral("--import-access-database"), QStringLiteral("-platform")};
    // KORVANE_VERSION comes in as a compile-time definition, so the expected text follows the
    // binary under test.
    const QString version = QStringLiteral(KORVANE_VERSION);

    QTest::newRow("help") << english << QStringList{QStringLiteral("--help")} << 0
                          << QStringList{QStringLiteral("Usage: korvane")} + everyOption;
    QTest::newRow("help, Chinese") << chinese << QStringList{QStringLiteral("-h")} << 0
                                   << QStringList{QStringLiteral("用法：korvane"),
                                                  QStringLiteral("显示版本号")} +
                                          everyOption;
    // LC_ALL=C.UTF-8 wins over a Chinese LANG, giving the English usage line.
    QTest::newRow("LC_ALL goes before LANG")
        << QStringList{QStringLiteral("LC_ALL=C.UTF-8"), QStringLiteral("LANG=zh_CN.UTF-8")}
        << QStringList{QStringLiteral("--help")} << 0 << QStringList{QStringLiteral("Usage: korvane")};
    // A Chinese LC_MESSAGES wins over an English LANG, giving the Chinese usage line.
    QTest::newRow("LC_MESSAGES goes before LANG")
        << QStringList{QStringLiteral("LC_MESSAGES=zh_TW.UTF-8"), QStringLiteral("LANG=en_GB.UTF-8")}
        << QStringList{QStringLiteral("--help")} << 0 << QStringList{QStringLiteral("用法：korvane")};
    QTest::newRow("no locale at all is English") << QStringList() << QStringList{QStringLiteral("--help")}
                                                 << 0 << QStringList{QStringLiteral("Usage: korvane")};

    // English --version output ends with a newline straight after the version.
    QTest::newRow("version") << english << QStringList{QStringLiteral("--version")} << 0
                             << QStringList{QStringLiteral("Korvane ") + version + QLatin1Char('\n')};
    QTest::newRow("version, Chinese") << chinese << QStringList{QStringLiteral("-v")} << 0
                                      << QStringList{QStringLiteral("Korvane 收银系统 ") + version};
    // QApplication's own options stay usable.
    QTest::newRow("Qt's options are let through")
        << english
        << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                       QStringLiteral("-style=fusion"), QStringLiteral("--reverse"),
                       QStringLiteral("--version")}
        << 0 << QStringList{version};

    // Usage mistakes exit with code 2, and the complaint points to korvane --help.
    QTest::newRow("unknown option") << english << QStringList{QStringLiteral("--frobnicate")} << 2
                                    << QStringList{QStringLiteral("unknown option '--frobnicate'"),
                                                   QStringLiteral("korvane --help")};
    QTest::newRow("unknown option, Chinese")
        << chinese << QStringList{QStringLiteral("--frobnicate")} << 2
        << QStringList{QStringLiteral("未知选项“--frobnicate”"), QStringLiteral("korvane --help")};
    QTest::newRow("unknown short option") << english << QStringList{QStringLiteral("-x")} << 2
                                          << QStringList{QStringLiteral("unknown option '-x'")};
    // A good option earlier on the line does not save the run: the unknown one still fails it.
    QTest::newRow("unknown option after a good one")
        << english << QStringList{QStringLiteral("--version"), QStringLiteral("--frobnicate")} << 2
        << QStringList{QStringLiteral("'--frobnicate'")};
    QTest::newRow("stray argument") << chinese << QStringList{QStringLiteral("销售.txt")} << 2
                                    << QStringList{QStringLiteral("多余的参数“销售.txt”")};
    QTest::newRow("value left out") << english << QStringList{QStringLiteral("-style")} << 2
                                    << QStringList{QStringLiteral("'-style' needs a value")};
    // A switch written with =value is refused rather than having the value ignored.
    QTest::newRow("value given to a switch") << english << QStringList{QStringLiteral("--help=yes")} << 2
                                             << QStringList{QStringLiteral("'--help' takes no value")};

    // The server copy keeps its own answers; "@" stands for an empty data folder.
    QTest::newRow("copy without an address")
        << english << QStringList{QStringLiteral("--copy-to-server")} << 2
        << QStringList{QStringLiteral("用法：korvane --copy-to-server")};
    // Both the spaced and the '=' form of the address must parse the same way and reach the
    // data-folder check, which fails with code 1 because "@" gives an empty folder.
    for (const QStringList& form :
         {QStringList{QStringLiteral("--copy-to-server"), QStringLiteral("postgresql://k@h/k")},
          QStringList{QStringLiteral("--copy-to-server=postgresql://k@h/k")}})
        QTest::addRow("copy: %s", qPrintable(form.join(QLatin1Char(' '))))
            << QStringList{QStringLiteral("LANG=en_US.UTF-8"), QStringLiteral("KORVANE_DATA_DIR=@")} << form
            << 1 << QStringList{QStringLiteral("没有 RX.mdb")};
}

void CommandLineTest::answers() {
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, printed);

    // A fresh empty folder for each row, put in place of any value written as "@".
    QTemporaryDir dataFolder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Variables inherited from whoever runs the test are removed so only the row's settings decide
    // the language and data folder.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE", "KORVANE_DATA_DIR"})
        env.remove(QLatin1String(name));
    for (const QString& setting : environment) {
        // The setting is split at its first '=': "LANG=en_US.UTF-8" gives the name LANG and the
        // value en_US.UTF-8.
        const qsizetype equals = setting.indexOf(QLatin1Char('='));
        QString value = setting.mid(equals + 1);
        if (value == QLatin1String("@")) value = dataFolder.path();
        env.insert(setting.left(equals), value);
    }

    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(KORVANE_BINARY), arguments);
    // Allows up to 60 seconds for the program to exit.
    QVERIFY(program.waitForFinished(60000));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    // A crash fails here rather than showing up as a wrong exit code.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // On a wrong code the failure shows the actual code and both streams.
    QVERIFY2(program.exitCode() == exitCode,
             qPrintable(QStringLiteral("exit code %1\n%2%3").arg(program.exitCode()).arg(out, err)));
    // Answers go to stdout, complaints to stderr, never both.
    const QString& answer = exitCode == 0 ? out : err;
    QVERIFY2((exitCode == 0 ? err : out).isEmpty(), qPrintable(out + err));
    // Each fragment only has to appear somewhere in the answer, not match it whole.
    for (const QString& text : printed) QVERIFY2(answer.contains(text), qPrintable(answer));
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
