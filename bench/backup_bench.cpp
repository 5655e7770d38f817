// The automatic backup of a shop with 100,000 sales and 300,000 lines, on both engines (the server
// column wants KORVANE_TEST_DATABASE_URL, as scripts/with-test-services starts one): the copy
// through a connection of its own, as the daily and closing copies run off the window thread, and
// the same copy through the window's connection, which is how long the counter would freeze if the
// copy ran there. Prints medians.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "TestStore.h"
#include "store/BackupFolder.h"
#include "store/Database.h"

namespace {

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

bool fill(const TestStore& store) {
    const QString sales =
        store.isServer()
            ? QStringLiteral("INSERT INTO 销售记录 (销售票号, 销售时间, 数量, 金额, 收银员, 备注) "
                             "SELECT '26' || lpad(i::text, 11, '0'), to_char(timestamp '2026-01-01' + (i * 300) * interval '1 second', "
                             "'YYYY-MM-DD HH24:MI:SS'), '3', '30.00', 'admin', ' ' FROM generate_series(1, 100000) i")
            : QStringLiteral("INSERT INTO 销售记录 (销售票号, 销售时间, 数量, 金额, 收银员, 备注) WITH RECURSIVE n(i) AS "
                             "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) SELECT printf('26%011d', i), "
                             "datetime('2026-01-01', '+' || (i * 300) || ' seconds'), '3', '30.00', 'admin', ' ' FROM n");
    const QString lines = QStringLiteral("INSERT INTO 销售详情 (关联, 名称, 数量, 单价, 金额, 折后) "
                                         "SELECT ID, '打印机', '1', '10.00', '10.00', '10.00' FROM 销售记录");
    return store.exec(sales) && store.exec(lines) && store.exec(lines) && store.exec(lines);
}

void measure(const TestStore& store, const char* engine) {
    QTemporaryDir data;
    BackupFolder folder(data.path());
    Database db;
    if (!db.open(store.target())) {
        std::printf("%s: cannot open: %s\n", engine, qPrintable(db.problem()));
        return;
    }
    QDateTime when(QDate(2026, 12, 13), QTime(18, 30, 0));
    QString last;
    const double own = medianMs(3, [&] {
        when = when.addSecs(1);
        last = folder.write(store.target(), BackupFolder::Copy::Automatic, when);
    });
    if (last.isEmpty()) {
        std::printf("%s: backup failed: %s\n", engine, qPrintable(folder.problem()));
        return;
    }
    const double window = medianMs(3, [&] {
        when = when.addSecs(1);
        folder.write(db, BackupFolder::Copy::Automatic, when);
    });
    std::printf("%s: %.1f MiB copy; through a connection of its own %.0f ms, through the window's %.0f ms\n", engine,
                QFileInfo(last).size() / 1048576.0, own, window);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    for (const bool server : {false, true}) {
        TestStore store(server);
        const char* engine = server ? "server" : "file";
        if (!store.isValid()) {
            std::printf("%s: no test cluster, skipped\n", engine);
            continue;
        }
        if (!fill(store)) {
            std::printf("%s: could not fill the test data\n", engine);
            continue;
        }
        measure(store, engine);
    }
    return 0;
}
