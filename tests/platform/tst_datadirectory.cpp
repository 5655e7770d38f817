#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "platform/DataDirectory.h"

// Which folder holds RX.mdb: beside a program built from source, in the user's data folder for
// an installed one (its folder may well be writable: root, or a package unpacked by hand).
class DataDirectoryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void chosenFolder_data();
    void chosenFolder();
};

void DataDirectoryTest::initTestCase() {
    QCoreApplication::setApplicationName(QStringLiteral("korvane"));
}

void DataDirectoryTest::cleanup() {
    qunsetenv("KORVANE_DATA_DIR");
    qunsetenv("XDG_DATA_HOME");
}

void DataDirectoryTest::chosenFolder_data() {
    QTest::addColumn<QString>("programFolder");  // under the temporary root
    QTest::addColumn<bool>("installed");         // its desktop entry lies in ../share/applications
    QTest::addColumn<bool>("configured");        // KORVANE_DATA_DIR is set
    QTest::addColumn<QString>("expected");       // "program", "user" or "configured"

    QTest::newRow("build folder: beside the program") << "build" << false << false << "program";
    QTest::newRow("a bin folder of one's own: beside the program")
        << "home/bin" << false << false << "program";
    QTest::newRow("installed: the user's data folder") << "usr/bin" << true << false << "user";
    QTest::newRow("KORVANE_DATA_DIR over the program's folder") << "build" << false << true << "configured";
    QTest::newRow("KORVANE_DATA_DIR over the user's folder") << "usr/bin" << true << true << "configured";
}

void DataDirectoryTest::chosenFolder() {
    QFETCH(QString, programFolder);
    QFETCH(bool, installed);
    QFETCH(bool, configured);
    QFETCH(QString, expected);

    QTemporaryDir root;
    const QString program = root.filePath(programFolder);
    QVERIFY(QDir().mkpath(program));
    if (installed) {
        const QString applications = program + QStringLiteral("/../share/applications");
        QVERIFY(QDir().mkpath(applications));
        QFile entry(applications + QStringLiteral("/" KORVANE_APP_ID ".desktop"));
        QVERIFY(entry.open(QIODevice::WriteOnly));
    }
    qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toLocal8Bit());
    if (configured) qputenv("KORVANE_DATA_DIR", root.filePath(QStringLiteral("chosen")).toLocal8Bit());

    const QString folder = dataDirectoryFor(program);
    const QString wanted = expected == QLatin1String("program") ? program
                           : expected == QLatin1String("user") ? root.filePath(QStringLiteral("data/korvane"))
                                                               : root.filePath(QStringLiteral("chosen"));
    QCOMPARE(folder, wanted);
    // The user's folder is made on the way; nothing is ever left beside an installed program.
    if (expected == QLatin1String("user")) QVERIFY(QFileInfo::exists(wanted));
    QCOMPARE(QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(DataDirectoryTest)
#include "tst_datadirectory.moc"
