// Which automatic backups stay: the day's last copy of the 7 latest days with a copy, the week's
// last copy of the 4 latest weeks with a copy, and every file that is not one of ours.
#include <QTest>

#include "store/BackupRotation.h"

namespace {

// The name is built as RX-<day>-<HHmmss>.mdb; for example copyAt("2026-12-13") gives
// RX-2026-12-13-183000.mdb, the same form fileName produces.
QString copyAt(const char* day, const char* time = "183000") {
    return QStringLiteral("RX-%1-%2.mdb").arg(QLatin1String(day), QLatin1String(time));
}

// One copy a day at the same time, from `first` to `last`.
QStringList daily(const QDate& first, const QDate& last, const char* time = "183000") {
    QStringList names;
    for (QDate day = first; day <= last; day = day.addDays(1))
        names << copyAt(qPrintable(day.toString(QStringLiteral("yyyy-MM-dd"))), time);
    return names;
}

// The order of toDelete's result is not part of what is checked, so both sides are sorted before
// the comparison.
QStringList sorted(QStringList names) {
    names.sort();
    return names;
}

}  // namespace

class BackupRotationTest : public QObject {
    Q_OBJECT
private slots:
    void keepsDailyAndWeeklyCopies_data();
    void keepsDailyAndWeeklyCopies();
    void namesOfOurCopies();
};

// In the first row today is Sunday 12-20. The daily rule keeps 12-14 to 12-20, and the four latest
// weeks are those of 12-14, 12-07, 11-30 and 11-23, whose last copies are 12-20 (already kept),
// 12-13, 12-06 and 11-29.
void BackupRotationTest::keepsDailyAndWeeklyCopies_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("kept");
    // Weeks begin on Monday: 2026-11-30, 12-07, 12-14, 12-21, 12-28 (into 2027).

    QTest::newRow("a month of one copy a night")
        << daily(QDate(2026, 11, 20), QDate(2026, 12, 20)) << QDate(2026, 12, 20)
        << daily(QDate(2026, 12, 14), QDate(2026, 12, 20)) + QStringList{copyAt("2026-12-13"), copyAt("2026-12-06"), copyAt("2026-11-29")};

    // Only one copy per day counts, the latest time on that day; the three earlier ones go.
    QTest::newRow("several copies a day: the day's last stays")
        << QStringList{copyAt("2026-12-20", "080000"), copyAt("2026-12-20", "120000"), copyAt("2026-12-20", "183000"),
                       copyAt("2026-12-19", "090000"), copyAt("2026-12-19", "210000")}
        << QDate(2026, 12, 20) << QStringList{copyAt("2026-12-20", "183000"), copyAt("2026-12-19", "210000")};

    // The seven latest days with a copy are 11-24 to 11-30. 11-23 goes because 11-29 is the last
    // copy of its week.
    QTest::newRow("days without copies do not count: back from a fortnight's holiday")
        << daily(QDate(2026, 11, 23), QDate(2026, 11, 30)) << QDate(2026, 12, 14)
        << daily(QDate(2026, 11, 24), QDate(2026, 11, 30));

    // The four latest weeks with a copy are those of 12-14, 12-07, 11-30 and 11-23, so the Monday
    // copies of 11-16, 11-09 and 11-02 go.
    QTest::newRow("weekly copies reach back four weeks")
        << QStringList{copyAt("2026-11-02"), copyAt("2026-11-09"), copyAt("2026-11-16"), copyAt("2026-11-23"),
                       copyAt("2026-11-30"), copyAt("2026-12-07")} +
               daily(QDate(2026, 12, 14), QDate(2026, 12, 20))
        << QDate(2026, 12, 20)
        << daily(QDate(2026, 12, 14), QDate(2026, 12, 20)) +
               QStringList{copyAt("2026-12-07"), copyAt("2026-11-30"), copyAt("2026-11-23")};

    // 12-30 and 01-02 fall in the week starting Monday 12-28, so only 01-02 stays from that week;
    // 12-24 is the last copy of the week of 12-21.
    QTest::newRow("a week across the new year is one week")
        << QStringList{copyAt("2026-12-24"), copyAt("2026-12-30"), copyAt("2027-01-02")} +
               daily(QDate(2027, 1, 4), QDate(2027, 1, 10))
        << QDate(2027, 1, 10)
        << daily(QDate(2027, 1, 4), QDate(2027, 1, 10)) + QStringList{copyAt("2027-01-02"), copyAt("2026-12-24")};

    // Each name differs from a rotated copy in one way: no timestamp, the 恢复前 prefix, an extra
    // suffix, lowercase, an impossible date, hour 25, a one-digit day, or an unrelated name.
    const QStringList foreign{QStringLiteral("RX.mdb"),
                              QStringLiteral("RX-恢复前-2026-12-01-080000.mdb"),
                              QStringLiteral("RX-2026-12-01-080000.mdb.bak"),
                              QStringLiteral("rx-2026-12-01-080000.mdb"),
                              QStringLiteral("RX-2026-02-30-080000.mdb"),
                              QStringLiteral("RX-2026-12-01-250000.mdb"),
                              QStringLiteral("RX-2026-12-1-080000.mdb"),
                              QStringLiteral(".korvane-backup-Ab12Cd"),
                              QStringLiteral("账本.xls")};
    // Of the dated copies, 12-04 to 12-10 are the seven latest days, and 12-01 to 12-03 go because
    // 12-06 is the last copy of their week.
    QTest::newRow("files that are not ours stay")
        << foreign + daily(QDate(2026, 12, 1), QDate(2026, 12, 10)) << QDate(2026, 12, 10)
        << foreign + daily(QDate(2026, 12, 4), QDate(2026, 12, 10));

    // Counted, the copy from 2030 would push out 12-04.
    QTest::newRow("a copy dated after today stays and takes no place")
        << daily(QDate(2026, 12, 1), QDate(2026, 12, 10)) + QStringList{copyAt("2030-01-01", "000000")} << QDate(2026, 12, 10)
        << daily(QDate(2026, 12, 4), QDate(2026, 12, 10)) + QStringList{copyAt("2030-01-01", "000000")};

    // With fewer copies than either rule keeps, nothing is deleted; an empty list gives an empty
    // result.
    QTest::newRow("fewer copies than are kept") << daily(QDate(2026, 12, 8), QDate(2026, 12, 10)) << QDate(2026, 12, 10)
                                                << daily(QDate(2026, 12, 8), QDate(2026, 12, 10));
    QTest::newRow("an empty folder") << QStringList() << QDate(2026, 12, 10) << QStringList();
}

void BackupRotationTest::keepsDailyAndWeeklyCopies() {
    QFETCH(QStringList, names);
    QFETCH(QDate, today);
    QFETCH(QStringList, kept);
    // gone is names with one occurrence of each kept name removed; a kept name that is not in
    // names fails and is printed by QVERIFY2.
    QStringList gone = names;
    for (const QString& name : kept) QVERIFY2(gone.removeOne(name), qPrintable(name));
    QCOMPARE(sorted(BackupRotation::toDelete(names, today)), sorted(gone));
}

void BackupRotationTest::namesOfOurCopies() {
    const QDateTime evening(QDate(2026, 12, 13), QTime(18, 30, 0));
    QCOMPARE(BackupRotation::fileName(evening), QStringLiteral("RX-2026-12-13-183000.mdb"));
    QCOMPARE(BackupRotation::beforeRestoreFileName(evening), QStringLiteral("RX-恢复前-2026-12-13-183000.mdb"));
    // Reading back the generated name must give the same date and time.
    const std::optional<QDateTime> read = BackupRotation::timeOf(BackupRotation::fileName(evening));
    QVERIFY(read);
    QCOMPARE(read->date(), evening.date());
    QCOMPARE(read->time(), evening.time());
    // timeOf gives nothing for a before-restore name, so such copies are never treated as rotated
    // backups.
    QVERIFY(!BackupRotation::timeOf(BackupRotation::beforeRestoreFileName(evening)));
}

// No widgets are involved, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(BackupRotationTest)
#include "tst_backuprotation.moc"
