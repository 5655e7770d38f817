// The same shop on both engines, side by side: the local file and a PostgreSQL server on this
// machine (KORVANE_TEST_DATABASE_URL, as scripts/with-test-services starts one). Goals:
// keystroke to completion with 100,000 products under 2 ms, storing a 50-line sale under 20 ms,
// the day list under 100 ms and the 100,000-row query under 500 ms on 1,000,000 sales; and four
// tills storing 500 sales each at once, with no number given twice. Prints medians.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "FakePlatform.h"
#include "Gui.h"
#include "TestStore.h"
#include "counter/MainWindow.h"
#include "counter/SaleLines.h"
#include "store/Database.h"
#include "store/ReceiptNumbers.h"
#include "store/SaleListing.h"
#include "store/SalesBook.h"
#include "store/SalesQueryConditions.h"
#include "store/SalesSearch.h"

namespace {

// An empty vector gives -1, which cell prints as a dash.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// Returns how long one call of f took, in milliseconds at nanosecond resolution.
template <typename F>
double timedMs(F&& f) {
    QElapsedTimer t;
    t.start();
    f();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// -1 marks a value not measured. tillsPerSecond and duplicates are only set by tillTimes, which
// main runs on the server alone, so they stay -1 for SQLite.
struct Results {
    double keystroke = -1;
    double sale = -1;
    double dayList = -1;
    double bigQuery = -1;
    double tillsPerSecond = -1;
    qint64 duplicates = -1;
};

// Test data straight into the tables, in each engine's own words.
bool fill(const TestStore& store) {
    // Product names are "p", six digits, "-商品" and the number, so i = 42 gives "p000042-商品42".
    // This is why typing a code such as p000042 narrows to a prefix.
    const bool server = store.isServer();
    const QString products =
        server ? QStringLiteral("INSERT INTO 商品名称 (名称, 单价) SELECT 'p' || lpad(i::text, 6, '0') || '-商品' || i, '9.90' "
                                "FROM generate_series(1, 100000) i")
               : QStringLiteral("INSERT INTO 商品名称 (名称, 单价) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                "SELECT i + 1 FROM n WHERE i < 100000) SELECT printf('p%06d-商品%d', i, i), '9.90' FROM n");
    // A million sales over 2026, about 2,700 a day; the quantity 7 marks every tenth one.
    const QString sales =
        server ? QStringLiteral("INSERT INTO 销售记录 (销售票号, 销售时间, 数量, 金额, 收银员, 备注) "
                                "SELECT '26' || lpad(i::text, 11, '0'), to_char(timestamp '2026-01-01' + (i * 31) * interval '1 second', "
                                "'YYYY-MM-DD HH24:MI:SS'), CASE WHEN i % 10 = 0 THEN '7' ELSE '1' END, '12.50', 'admin', ' ' "
                                "FROM generate_series(1, 1000000) i")
               : QStringLiteral("INSERT INTO 销售记录 (销售票号, 销售时间, 数量, 金额, 收银员, 备注) WITH RECURSIVE n(i) AS "
                                "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) SELECT printf('26%011d', i), "
                                "datetime('2026-01-01', '+' || (i * 31) || ' seconds'), CASE WHEN i % 10 = 0 THEN '7' ELSE '1' END, "
                                "'12.50', 'admin', ' ' FROM n");
    // ANALYZE runs on the server only. The sales lie 31 seconds apart: 1,000,000 × 31 s is about
    // 359 days, so all of them fall in 2026, at 86,400 / 31 ≈ 2,787 a day.
    return store.exec(products) && store.exec(sales) && (!server || store.exec(QStringLiteral("ANALYZE")));
}

// Each of the 200 codes has seven characters, so 1,400 keystrokes are timed. Stepping by 337
// modulo 100,000 spreads the codes across the range: i = 3 gives p001011.
void counterTimes(const TestStore& store, Results& out) {
    FakePlatform platform;
    Database db;
    if (!db.open(store.target())) return;
    MainWindow window(platform, db, CurrentUser{QStringLiteral("admin"), QString()});
    window.show();
    window.openCounter();
    const MainWindowUi& ui = window.ui();
    std::vector<double> keystrokes;
    for (int i = 0; i < 200; ++i) {
        // The field is cleared before each code, so every typed character extends a fresh prefix.
        ui.name->clear();
        const QString code = QStringLiteral("p%1").arg((i * 337) % 100000, 6, 10, QLatin1Char('0'));
        // Each character is timed on its own, including whatever completion work typeText
        // triggers.
        for (const QChar c : code) keystrokes.push_back(timedMs([&] { typeText(ui.name, QString(c)); }));
    }
    out.keystroke = median(keystrokes);
    std::vector<double> saves;
    // 30 sales of 50 lines each. Filling the fields and adding the lines is not timed; only
    // saveSale is.
    for (int sale = 0; sale < 30; ++sale) {
        for (int line = 0; line < 50; ++line) {
            ui.name->setText(QStringLiteral("商品%1").arg(line));
            ui.quantity->setText(QString::number(line % 5 + 1));
            ui.price->setText(QStringLiteral("12.5"));
            window.saleLines().addSaleLine();
        }
        saves.push_back(timedMs([&] { window.saveSale(); }));
    }
    out.sale = median(saves);
}

void listTimes(const TestStore& store, Results& out) {
    Database db;
    if (!db.open(store.target())) return;
    SalesSearch search(db);
    std::vector<double> days;
    std::vector<double> queries;
    for (int run = 0; run < 7; ++run) {
        // Lists the day 2026-06-30 and reads every row's receipt number, so the whole listing is
        // walked.
        days.push_back(timedMs([&] {
            for (SaleListing rows = search.todaysSales(QDateTime(QDate(2026, 6, 30), QTime(21, 0))); !rows.isPastLast(); rows.next())
                rows.receiptNumber();
        }));
        // Every tenth sale over the whole year: 100,000 rows, read to the last.
        SalesQueryConditions c{QDate(2026, 1, 1), QDate(2026, 12, 31), true, QStringLiteral("7"), false, {}, false, {}, true};
        // Selects the quantity-7 sales, every tenth one: 100,000 rows. The amount of each row is
        // read so the listing is walked to the end.
        queries.push_back(timedMs([&] {
            for (SaleListing rows = search.salesMatching(c); !rows.isPastLast(); rows.next()) rows.amount();
        }));
    }
    out.dayList = median(days);
    out.bigQuery = median(queries);
}

// Starts four copies of this program in --till mode against the same database. The time runs from
// the first start to the last exit, so it includes process start-up.
void tillTimes(const TestStore& store, Results& out) {
    constexpr int tills = 4;
    constexpr int sales = 500;
    QList<QProcess*> processes;
    const double ms = timedMs([&] {
        for (int i = 0; i < tills; ++i) {
            auto* p = new QProcess;
            // The children's output goes straight to this program's console.
            p->setProcessChannelMode(QProcess::ForwardedChannels);
            p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--till"), store.target(), QString::number(sales)});
            processes << p;
        }
        // -1 waits without a timeout.
        for (QProcess* p : processes) p->waitForFinished(-1);
    });
    bool ok = true;
    // A nonzero exit from any till leaves the rate and the duplicate count at -1.
    for (QProcess* p : processes) ok = ok && p->exitCode() == 0;
    qDeleteAll(processes);
    if (!ok) return;
    // Total sales over wall time. For example, 2,000 sales in 4,000 ms gives 500 sales/s.
    out.tillsPerSecond = tills * sales / (ms / 1000);
    // Rows minus distinct receipt numbers across the whole table. Zero means no number was stored
    // twice.
    out.duplicates = store.scalar(QStringLiteral("SELECT count(*) - count(DISTINCT 销售票号) FROM 销售记录")).toLongLong();
}

// One till in its own process: claim the shown number, store a 3-line sale under it, move on.
int runTill(const QString& url, int sales) {
    Database db(QStringLiteral("till"));
    // The exit codes tell failures apart: 2 means the database did not open, 3 a failed claim, 4 a
    // failed store.
    if (!db.open(url)) return 2;
    // All four tills start from the same shown number, so their claims compete for it.
    QString shown = QStringLiteral("2612130000001");
    // Keeps the first six characters and adds one to the seven digits after them: "2612130000001"
    // becomes "2612130000002".
    const auto next = [](const QString& n) -> QString {
        return n.left(6) + QStringLiteral("%1").arg(n.mid(6).toLongLong() + 1, 7, 10, QLatin1Char('0'));
    };
    for (int i = 0; i < sales; ++i) {
        // A fresh key for each sale, passed both to claim and into the stored sale.
        const QString key = QUuid::createUuid().toString();
        const std::optional<QString> number = ReceiptNumbers(db).claim(key, shown, next);
        if (!number) return 3;
        SalesBook::Sale sale{*number, QDateTime(QDate(2026, 12, 13), QTime(10, 0)), QStringLiteral("3"),
                             QStringLiteral("37.50"), QStringLiteral("admin"), QStringLiteral(" "), {}, key, {}};
        for (int line = 0; line < 3; ++line)
            sale.lines.append(SalesBook::makeLine(QStringLiteral("商品"), QStringLiteral("1"), QStringLiteral("12.5"), false, {}, {}));
        // The sale is stored under the number claim returned, and the next shown number follows
        // from that number, not from the old shown one.
        if (!SalesBook(db).storeSale(sale)) return 4;
        shown = next(*number);
    }
    return 0;
}

// Values under 10 get three decimals, others one: 1.23456 gives "1.235 ms", and 153.24 gives
// "153.2 sales/s".
QString cell(double value, const char* unit) {
    return value < 0 ? QStringLiteral("—") : QStringLiteral("%1 %2").arg(value, 0, 'f', value < 10 ? 3 : 1).arg(QString::fromLatin1(unit));
}

}  // namespace

int main(int argc, char* argv[]) {
    // Till mode is checked before any application object is made. A QCoreApplication is enough
    // because a till shows no window.
    if (argc == 4 && QByteArray(argv[1]) == "--till") {
        QCoreApplication till(argc, argv);
        return runTill(QString::fromUtf8(argv[2]), atoi(argv[3]));
    }
    // Uses the offscreen platform unless one is set, so the main window can be built without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Results results[2];
    for (const bool server : {false, true}) {
        TestStore store(server);
        if (!store.isValid()) {
            std::fprintf(stderr, "%s: no database to measure on\n", server ? "PostgreSQL" : "SQLite");
            continue;
        }
        Results& r = results[server ? 1 : 0];
        // Four tills on one file is not how the file is used: one program holds it.
        if (server) tillTimes(store, r);
        if (!fill(store)) {
            std::fprintf(stderr, "could not fill the %s database\n", server ? "PostgreSQL" : "SQLite");
            continue;
        }
        counterTimes(store, r);
        listTimes(store, r);
    }
    const auto row = [&](const char* what, double a, double b, const char* unit) {
        std::printf("%-52s %14s %14s\n", what, qPrintable(cell(a, unit)), qPrintable(cell(b, unit)));
    };
    std::printf("%-52s %14s %14s\n", "", "SQLite", "PostgreSQL");
    row("keystroke to completion, 100000 products (< 2 ms)", results[0].keystroke, results[1].keystroke, "ms");
    row("storing a 50-line sale (< 20 ms)", results[0].sale, results[1].sale, "ms");
    row("day list, 1000000 sales (< 100 ms)", results[0].dayList, results[1].dayList, "ms");
    row("100000-row query, 1000000 sales (< 500 ms)", results[0].bigQuery, results[1].bigQuery, "ms");
    row("four tills x 500 sales at once", results[0].tillsPerSecond, results[1].tillsPerSecond, "sales/s");
    // The SQLite cell is always a dash because no tills run on the file. The server cell is a dash
    // when the tills failed.
    std::printf("%-52s %14s %14s\n", "receipt numbers given twice", "—",
                results[1].duplicates < 0 ? "—" : qPrintable(QString::number(results[1].duplicates)));
    return 0;
}
