// The daily close (日结) of a shop with 1,000,000 sales, 300 a day, each with one line and one
// payment (every seventh sale paid in two parts, about three returns a day), on both engines: the
// local file and a PostgreSQL server on this machine (KORVANE_TEST_DATABASE_URL, as
// scripts/with-test-services starts one). Goal: the day's figures under 200 ms. Prints medians.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "FakePlatform.h"
#include "TestStore.h"
#include "records/DailyCloseDialog.h"
#include "store/DailyClose.h"
#include "store/Database.h"

namespace {

// The day measured. At one sale every 288 seconds there are 86,400 / 288 = 300 sales a day. The
// million sales run about 3,333 days from 2017-01-01, so this day lies well inside them.
const QDate day(2022, 6, 15);

// Runs f the given number of times and times each call in nanoseconds, stored as milliseconds. It
// returns the middle value after sorting: index 7 of 15 runs, index 3 of 7.
template <typename F>
double medianMs(int runs, F&& f) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Straight into the tables, each engine generating the rows in its own words.
bool fill(const TestStore& store) {
    // Every 97th sale is a return, with quantity -1 and amount -12.50: about three of the 300 a
    // day. Cashier and till cycle by i modulo 4 and modulo 3, giving c0–c3 and till0–till2.
    const bool server = store.isServer();
    // From 2017-01-01 one sale every 288 seconds: 300 a day.
    const QString sales =
        QStringLiteral("INSERT INTO 销售记录 (销售票号, 销售时间, 数量, 金额, 收银员, 收银台) ") +
        (server ? QStringLiteral(
                      "SELECT 'b' || lpad(i::text, 10, '0'), to_char(timestamp '2017-01-01' + (i * 288) * "
                      "interval '1 second', 'YYYY-MM-DD HH24:MI:SS'), {columns} FROM generate_series(1, "
                      "1000000) i")
                : QStringLiteral(
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
                      "SELECT printf('b%010d', i), datetime('2017-01-01', '+' || (i * 288) || ' seconds'), "
                      "{columns} "
                      "FROM n"))
            .replace(
                QStringLiteral("{columns}"),
                QStringLiteral(
                    "CASE WHEN i % 97 = 0 THEN '-1' ELSE '1' END, CASE WHEN i % 97 = 0 THEN '-12.50' ELSE "
                    "'12.50' END, 'c' || (i % 4), 'till' || (i % 3)"));
    // What was charged for a sale. A return gives back -12.50, an ID divisible by 10 paid 11.25,
    // and every other sale paid 12.50. Both the line total and the single payment use it, so the
    // two always agree.
    const QString charged =
        QStringLiteral("CASE WHEN 数量 = '-1' THEN '-12.50' WHEN ID % 10 = 0 THEN '11.25' ELSE '12.50' END");
    // Limits every copy to this bench's sales, whose receipt numbers start with "b".
    const QString ours = QStringLiteral(" FROM 销售记录 WHERE 销售票号 LIKE 'b%'");
    // The split sales are every seventh ID that is not a return. Each gets two payments: 5.00 in
    // cash plus 7.50 by WeChat, or 6.25 when the ID is also divisible by 10. For example, 5.00 +
    // 6.25 = 11.25, matching charged. The single-payment insert excludes exactly these IDs.
    const QString split = QStringLiteral(" AND ID % 7 = 0 AND 数量 = '1'");
    // The order matters. The UPDATE and every insert after the first select from the sales rows
    // that the first statement creates.
    const QStringList statements{
        sales,
        // A return gives back the sale before it.
        QStringLiteral("UPDATE 销售记录 SET 原单 = ID - 1 WHERE 数量 = '-1' AND 销售票号 LIKE 'b%'"),
        QStringLiteral("INSERT INTO 销售详情 (关联, 名称, 数量, 单价, 金额, 折后) SELECT ID, '商品', 数量, "
                       "'12.50', 金额, ") +
            charged + ours,
        QStringLiteral("INSERT INTO 付款明细 (关联, 方式, 金额) SELECT ID, CASE ID % 3 WHEN 0 THEN '现金' "
                       "WHEN 1 THEN '微信' "
                       "ELSE '支付宝' END, ") +
            charged + ours + QStringLiteral(" AND NOT (ID % 7 = 0 AND 数量 = '1')"),
        QStringLiteral("INSERT INTO 付款明细 (关联, 方式, 金额) SELECT ID, '现金', '5.00'") + ours + split,
        QStringLiteral(
            "INSERT INTO 付款明细 (关联, 方式, 金额) SELECT ID, '微信', CASE WHEN ID % 10 = 0 THEN '6.25' "
            "ELSE '7.50' END") +
            ours + split,
    };
    // Stops at the first statement that fails and prints that statement.
    for (const QString& statement : statements) {
        if (!store.exec(statement)) {
            std::fprintf(stderr, "failed: %s\n", qPrintable(statement));
            return false;
        }
    }
    // Only the server is analysed, so its planner has statistics on the million new rows. For the
    // file engine, true is returned without running anything more.
    return !server || store.exec(QStringLiteral("ANALYZE"));
}

// A time of -1 means it was never taken, and cell prints it as a dash. The sales, returns and net
// come from one untimed call.
struct Results {
    double shop = -1;
    double till = -1;
    double tills = -1;
    double dialog = -1;
    int sales = 0;
    int returns = 0;
    QString net;
};

Results measure(const TestStore& store) {
    Results out;
    Database db;
    // If the database cannot be opened, every timing stays at -1.
    if (!db.open(store.target())) return out;
    DailyClose close(db);
    // This first, untimed call runs before all the timed ones. It proves the query works and
    // supplies the counts printed at the end. If it fails, every timing stays at -1.
    const auto figures = close.figures({day, {}, {}});
    if (!figures) {
        std::fprintf(stderr, "%s\n", qPrintable(close.problem()));
        return out;
    }
    out.sales = figures->sales;
    out.returns = figures->returns;
    out.net = figures->net;
    out.shop = medianMs(15, [&] { close.figures({day, {}, {}}); });
    // Till and cashier repeat together every 12 sales, because i mod 3 and i mod 4 together repeat
    // with period 12. So till1 with c1 is one sale in twelve: about 25 of the day's 300.
    out.till = medianMs(15, [&] { close.figures({day, QStringLiteral("till1"), QStringLiteral("c1")}); });
    out.tills = medianMs(15, [&] { close.tills(day); });
    FakePlatform platform;
    // The fake clock reads 21:00 on the measured day while each dialog is built.
    platform.time.set(QDateTime(day, QTime(21, 0)));
    // Each run constructs a dialog and destroys it without showing it. The time is therefore the
    // work its constructor does.
    out.dialog = medianMs(7, [&] {
        DailyCloseDialog dialog(platform, db, CurrentUser{QStringLiteral("admin"), QStringLiteral("管理员")},
                                store.dir().path());
    });
    return out;
}

QString cell(double ms) {
    // Negative values print as a dash. Others print with one decimal: 12.34 becomes "12.3 ms".
    return ms < 0 ? QStringLiteral("—") : QStringLiteral("%1 ms").arg(ms, 0, 'f', 1);
}

}  // namespace

int main(int argc, char* argv[]) {
    // Uses the offscreen platform unless one is already chosen, so widgets can be built without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Index 0 is SQLite and index 1 is PostgreSQL, matching the column order. A skipped engine
    // keeps its -1 defaults and prints dashes.
    Results results[2];
    for (const bool server : {false, true}) {
        const char* engine = server ? "PostgreSQL" : "SQLite";
        TestStore store(server);
        if (!store.isValid()) {
            std::fprintf(stderr, "%s: no database to measure on\n", engine);
            continue;
        }
        QElapsedTimer filling;
        filling.start();
        if (!fill(store)) {
            std::fprintf(stderr, "could not fill the %s database\n", engine);
            continue;
        }
        std::fprintf(stderr, "%s: 1,000,000 sales stored in %.1f s\n", engine, filling.elapsed() / 1000.0);
        results[server ? 1 : 0] = measure(store);
    }
    std::printf("%-44s %12s %12s\n", "", "SQLite", "PostgreSQL");
    // Takes a pointer to a Results member, so one lambda prints any of the four timings for both
    // engines.
    const auto row = [&](const char* what, double Results::*field) {
        std::printf("%-44s %12s %12s\n", what, qPrintable(cell(results[0].*field)),
                    qPrintable(cell(results[1].*field)));
    };
    row("day's figures, whole shop (goal < 200 ms)", &Results::shop);
    row("day's figures, one till and cashier", &Results::till);
    row("the day's tills", &Results::tills);
    row("opening the daily close dialog", &Results::dialog);
    // Counts are printed only for engines whose whole-shop figures were measured.
    for (const Results& r : results)
        if (r.shop >= 0)
            std::printf("  the day: %d sales, %d returns, net %s\n", r.sales, r.returns, qPrintable(r.net));
    return 0;
}
