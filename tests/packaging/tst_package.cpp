/*
 * Builds the Debian package from this build with CPack, unpacks it with dpkg -x into a temporary
 * root, and checks it from the outside. The checks are lintian, the desktop entry, metainfo and
 * manual validators, the icon files, and the Depends and Recommends fields read with dpkg-deb.
 * Finally the unpacked program is started with a throwaway home folder. initTestCase must succeed
 * first, because every slot reads package_ or the unpacked tree under root_. Each external tool
 * runs through run(), which hands back its exit code and output.
 */
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "store/BlankDatabase.h"

namespace {

struct Ran {
    // It stays -1 when the program did not finish or did not exit normally.
    int exitCode = -1;
    QString out;
    QString err;
    QString all() const { return out + err; }
};

Ran run(const QString& program, const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Ran ran;
    // A timeout after 240 s or a crash kills the process and returns exitCode -1. The message then
    // appears in the caller's failed QVERIFY2.
    if (!process.waitForFinished(240000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        ran.err = program + QStringLiteral(" did not finish");
        return ran;
    }
    ran.exitCode = process.exitCode();
    ran.out = QString::fromUtf8(process.readAllStandardOutput());
    ran.err = QString::fromUtf8(process.readAllStandardError());
    return ran;
}

}  // namespace

// The Debian package as a shop installs it: made by CPack from this build, checked with Debian's
// own tools, unpacked and started.
class PackageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lintianFindsNoErrors();
    void desktopEntryAndMetainfoAreValid();
    void iconsHaveTheirSizes_data();
    void iconsHaveTheirSizes();
    void dependsOnWhatRunsAtRunTime_data();
    void dependsOnWhatRunsAtRunTime();
    void dependsOnNoDevelopmentPackage();
    void unpackedProgramKeepsItsDataInTheUserFolder();

private:
    QString field(const QString& name) const;
    // path is relative to the unpacked root, for example "usr/bin/korvane".
    QString unpacked(const QString& path) const { return root_.filePath(path); }

    // made_ holds the built .deb and root_ holds its unpacked files. Both are removed when the
    // test ends.
    QTemporaryDir made_;
    QTemporaryDir root_;
    QString package_;
};

void PackageTest::initTestCase() {
#ifdef KORVANE_SANITIZED
    QSKIP(
        "A sanitized build is not what a shop installs: its program needs the sanitizer's run-time "
        "library, which dpkg-shlibdeps would make a dependency. The plain build tests the package.");
#endif
    const Ran cpack =
        run(QStringLiteral(CPACK_COMMAND),
            {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
             QStringLiteral(KORVANE_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), made_.path()});
    QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.all()));
    const QStringList debs = QDir(made_.path()).entryList({QStringLiteral("korvane_*.deb")}, QDir::Files);
    // Exactly one package must be made, named after the version with a lower-case architecture
    // suffix.
    QCOMPARE(debs.size(), 1);
    QVERIFY(QRegularExpression(QStringLiteral("^korvane_" KORVANE_VERSION "_[a-z0-9]+\\.deb$"))
                .match(debs.first())
                .hasMatch());
    package_ = made_.filePath(debs.first());

    // dpkg -x unpacks the files without installing them or running any scripts.
    const Ran unpack = run(QStringLiteral("dpkg"), {QStringLiteral("-x"), package_, root_.path()});
    QVERIFY2(unpack.exitCode == 0, qPrintable(unpack.all()));
}

QString PackageTest::field(const QString& name) const {
    // The value is trimmed. It is "" when the field is absent or dpkg-deb fails.
    return run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), package_, name}).out.trimmed();
}

void PackageTest::lintianFindsNoErrors() {
    const Ran lintian = run(QStringLiteral("lintian"), {QStringLiteral("--info"), package_});
    // Warnings and notes are shown, not failed.
    if (!lintian.out.isEmpty()) qInfo().noquote() << lintian.out;
    const QStringList errors =
        lintian.out.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^E: ")));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    QVERIFY2(lintian.exitCode == 0, qPrintable(lintian.all()));
}

void PackageTest::desktopEntryAndMetainfoAreValid() {
    const QString entry = unpacked(QStringLiteral("usr/share/applications/" KORVANE_APP_ID ".desktop"));
    const QString metainfo = unpacked(QStringLiteral("usr/share/metainfo/" KORVANE_APP_ID ".metainfo.xml"));
    QVERIFY(QFileInfo::exists(entry));
    QVERIFY(QFileInfo::exists(metainfo));

    const Ran desktop = run(QStringLiteral("desktop-file-validate"), {entry});
    // The validator must also print nothing, so warnings fail too.
    QVERIFY2(desktop.exitCode == 0 && desktop.all().isEmpty(), qPrintable(desktop.all()));
    // --no-net: the screenshot's address is checked for its form only.
    const Ran appstream = run(QStringLiteral("appstreamcli"),
                              {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
    QVERIFY2(appstream.exitCode == 0, qPrintable(appstream.all()));

    // The manual page is there, and man can read it.
    const QString manual = unpacked(QStringLiteral("usr/share/man/man1/korvane.1.gz"));
    QVERIFY(QFileInfo::exists(manual));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fixed width keeps the rendering the same on any terminal. -l reads the local file, and -P
    // cat avoids a pager.
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    const Ran man = run(QStringLiteral("man"),
                        {QStringLiteral("-l"), QStringLiteral("-P"), QStringLiteral("cat"), manual}, env);
    QVERIFY2(man.exitCode == 0 && man.out.contains(QStringLiteral("--copy-to-server")),
             qPrintable(man.all()));
}

void PackageTest::iconsHaveTheirSizes_data() {
    QTest::addColumn<int>("size");
    // Row names read like "16x16".
    for (int size : {16, 24, 32, 48, 64, 128, 256}) QTest::addRow("%dx%d", size, size) << size;
}

void PackageTest::iconsHaveTheirSizes() {
    QFETCH(int, size);
    // Each PNG must be square at its size and have alpha. The scalable SVG is checked in every
    // row.
    const QImage icon(unpacked(QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/korvane.png").arg(size)));
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
    QVERIFY(QFileInfo::exists(unpacked(QStringLiteral("usr/share/icons/hicolor/scalable/apps/korvane.svg"))));
}

void PackageTest::dependsOnWhatRunsAtRunTime_data() {
    QTest::addColumn<QString>("package");
    // Loaded or started at run time, listed by hand:
    QTest::newRow("SQLite driver") << "libqt6sql6-sqlite";
    QTest::newRow("PostgreSQL driver") << "libqt6sql6-psql";
    QTest::newRow("Qt's Chinese button texts") << "qt6-translations-l10n";
    QTest::newRow("a font with Chinese glyphs") << "fonts-noto-cjk";
    // Linked, found by dpkg-shlibdeps:
    QTest::newRow("Qt Widgets") << "libqt6widgets6";
    QTest::newRow("CUPS") << "libcups2";
    QTest::newRow("Access reader") << "libmdb3";
    QTest::newRow("spreadsheet writer") << "libgsf-1-114";
}

void PackageTest::dependsOnWhatRunsAtRunTime() {
    QFETCH(QString, package);
    // "a (>= 1), b | c": any alternative counts.
    const QStringList named =
        field(QStringLiteral("Depends"))
            .split(QRegularExpression(QStringLiteral("\\s*[,|]\\s*")), Qt::SkipEmptyParts)
            .replaceInStrings(QRegularExpression(QStringLiteral("\\s*\\(.*\\)")), QString());
    QVERIFY2(named.contains(package), qPrintable(named.join(QStringLiteral(", "))));
}

void PackageTest::dependsOnNoDevelopmentPackage() {
    for (const QString& name : {QStringLiteral("Depends"), QStringLiteral("Recommends")}) {
        const QString list = field(name);
        QVERIFY2(!list.isEmpty(), qPrintable(name));
        // \b stops the match at a word end, so "libfoo-dev" matches and "libfoo-devel" does not.
        QVERIFY2(!list.contains(QRegularExpression(QStringLiteral("-dev\\b"))),
                 qPrintable(name + QStringLiteral(": ") + list));
    }
}

void PackageTest::unpackedProgramKeepsItsDataInTheUserFolder() {
    const QString program = unpacked(QStringLiteral("usr/bin/korvane"));
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Variables that could point the program elsewhere are removed, so only the throwaway home
    // decides where data goes.
    for (const char* name : {"KORVANE_DATA_DIR", "KORVANE_DATABASE_URL", "KORVANE_UPDATE_URL"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    // Offscreen lets the window open without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString data = home.filePath(QStringLiteral("data/korvane"));

    const Ran version = run(program, {QStringLiteral("--version")}, env);
    // The output must be exactly the name, the version and one newline.
    QVERIFY2(version.exitCode == 0 && version.out == QStringLiteral("Korvane " KORVANE_VERSION "\n"),
             qPrintable(version.all()));

    // A shop's first start: the program makes its folder, takes the lock and asks whether to put a
    // new database in place (it waits there). Then, with a database in place, it opens that through
    // the SQLite driver (its journal appears) on the way to the login window.
    QStringList complaints;
    // First run: no database, so the program must take its lock and wait. Second run: a blank
    // database is put in place first, so its write-ahead journal must appear.
    for (const QString& sign : {QStringLiteral("RX.mdb.lock"), QStringLiteral("RX.mdb-wal")}) {
        if (sign.endsWith(QLatin1String("-wal")))
            QVERIFY(writeBlankDatabase(data + QStringLiteral("/RX.mdb")));
        QProcess korvane;
        korvane.setProcessEnvironment(env);
        korvane.start(program, {});
        QVERIFY(korvane.waitForStarted());
        const QString mine = data + QLatin1Char('/') + sign;
        const QString besideProgram = unpacked(QStringLiteral("usr/bin/")) + sign;
        // The loop waits up to 60 s for the sign to appear in either folder, or for the program to
        // exit. The checks below then tell these cases apart.
        QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(mine) || QFileInfo::exists(besideProgram) ||
                                      korvane.state() != QProcess::Running,
                                  qPrintable(sign), 60000);
        QVERIFY2(!QFileInfo::exists(besideProgram), "data kept beside the installed program");
        QVERIFY2(korvane.state() == QProcess::Running,
                 qPrintable(QString::fromUtf8(korvane.readAllStandardError())));
        // The program is killed after each run. Error lines matching the listed words are
        // collected from both runs and checked together at the end.
        korvane.kill();
        korvane.waitForFinished();
        complaints += QString::fromUtf8(korvane.readAllStandardError())
                          .split(QLatin1Char('\n'))
                          .filter(QRegularExpression(QStringLiteral("not loaded|could not|cannot|failed"),
                                                     QRegularExpression::CaseInsensitiveOption));
    }
    QVERIFY2(complaints.isEmpty(), qPrintable(complaints.join(QLatin1Char('\n'))));
    // After both runs, usr/bin must hold only the program: nothing was written beside it.
    QCOMPARE(QDir(unpacked(QStringLiteral("usr/bin"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("korvane")});
}

QTEST_MAIN(PackageTest)
#include "tst_package.moc"
