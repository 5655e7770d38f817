// What the owner's trust costs: hashing one password, and a journal entry added to a stored sale.
// Prints medians; goals: a hash under 0.5 s, an entry under 1 ms more per sale.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "store/BlankDatabase.h"
#include "store/Database.h"
#include "store/Journal.h"
#include "store/PasswordHash.h"
#include "store/SalesBook.h"
#include "store/Transaction.h"

namespace {

// Sorts a copy and takes index size / 2: index 2 of the 5 hashes, index 250 of the 500 sales.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

SalesBook::Sale sale(int i) {
    SalesBook::Sale made;
    // Pads i to five digits after "26121300", so i = 42 gives "2612130000042". The two storing
    // calls use 0–499 and 500–999, so no number repeats.
    made.receiptNumber = QStringLiteral("26121300%1").arg(i, 5, 10, QLatin1Char('0'));
    made.time = QDateTime(QDate(2026, 12, 13), QTime(9, 0));
    made.quantity = QStringLiteral("2");
    made.amount = QStringLiteral("30.00");
    made.cashier = QStringLiteral("admin");
    made.lines = {{QStringLiteral("打印机"), QStringLiteral("2"), QStringLiteral("15.00"), QStringLiteral("30.00"),
                   QStringLiteral("30.00"), QString()}};
    made.payments = {{QStringLiteral("现金"), QStringLiteral("30.00")}};
    return made;
}

// Milliseconds per sale stored, each in its own transaction, with or without a journal entry.
double storing(Database& db, int from, int count, bool journal) {
    std::vector<double> times;
    for (int i = from; i < from + count; ++i) {
        QElapsedTimer timer;
        timer.start();
        // Each sale gets its own transaction, so every timing includes one commit. When a journal
        // entry is made, it lands in the same commit as its sale.
        Transaction transaction = db.transaction();
        SalesBook(db).insertSale(sale(i));
        if (journal) Journal(db).append(Journal::Kind::Return, QStringLiteral("基准"), QString(), QStringLiteral("after"));
        transaction.commit();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<double> hashes;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        // An empty hash counts as a failure, and the bench exits with 1.
        if (PasswordHash::hash(QStringLiteral("店长的密码")).isEmpty()) return 1;
        hashes.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("hash one password (Argon2id): %.1f ms (goal < 500 ms)\n", median(hashes));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("RX.mdb"));
    if (!writeBlankDatabase(path)) return 1;
    Database db;
    if (!db.open(path)) return 1;
    db.setActor(QStringLiteral("admin"), QStringLiteral("一号机"));
    // A journal with history behind it.
    {
        Transaction transaction = db.transaction();
        // The 10,000 history entries are appended inside one transaction, giving one commit
        // instead of 10,000. The timed appends then land on a journal that already has history.
        for (int i = 0; i < 10000; ++i) Journal(db).append(Journal::Kind::Product, QStringLiteral("历史"));
        transaction.commit();
    }
    // The plain sales are stored first. The journalled run then starts on a table already holding
    // these 500 sales, and its median is compared against theirs.
    const double plain = storing(db, 0, 500, false);
    const double journalled = storing(db, 500, 500, true);
    std::printf("store a sale: %.3f ms; with a journal entry: %.3f ms; the entry adds %.3f ms (goal < 1 ms)\n", plain,
                journalled, journalled - plain);
    return 0;
}
