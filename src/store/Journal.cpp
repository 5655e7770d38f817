/*
 * Keeps a hash-chained log of changes in the 操作日志 table. Each entry stores the hash of the one
 * before it and a SHA-256 hash of its own fields, so verify can find the first entry that was
 * altered or out of line. Entries are written through Database inside a transaction, either the
 * caller's or one of their own, with the engine's sales lock held so entries follow each other.
 * startChainInFile begins the chain in another file, linking it to a hash the caller gives.
 */
#include "store/Journal.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>

#include "store/Database.h"
#include "store/TextRules.h"
#include "store/Transaction.h"

namespace {

// kindText indexes this array by the Kind value, so the order here must follow the enum.
const char* const kindNames[] = {"删除销售记录", "修改销售记录", "退货", "打开钱箱", "商品", "用户",
                                 "付款方式",     "店铺设置",     "数据初始化", "导入数据", "从备份恢复"};

Journal::Entry entryOf(const RecordSet& row) {
    return {row.integer(QStringLiteral("ID")),     row.text(QStringLiteral("时间")), row.text(QStringLiteral("收银台")),
            row.text(QStringLiteral("用户")),     row.text(QStringLiteral("类别")), row.text(QStringLiteral("内容")),
            row.text(QStringLiteral("之前")),     row.text(QStringLiteral("之后")), row.text(QStringLiteral("前哈希")),
            row.text(QStringLiteral("哈希"))};
}

}  // namespace

QString Journal::kindText(Kind kind) { return QString::fromUtf8(kindNames[static_cast<int>(kind)]); }

QStringList Journal::kindTexts() {
    QStringList texts;
    for (const char* name : kindNames) texts << QString::fromUtf8(name);
    return texts;
}

QString Journal::hashOf(const Entry& entry) {
    // Each field with its length first, so no two different entries hash the same bytes.
    QByteArray content;
    for (const QString& field : {entry.time, entry.till, entry.user, entry.kind, entry.what, entry.before, entry.after,
                                 entry.previousHash}) {
        const QByteArray bytes = field.toUtf8();
        content += QByteArray::number(bytes.size()) + ':' + bytes + ';';
    }
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
}

bool Journal::withEntry(Database& db, Kind kind, const QString& what, const std::function<QString()>& describe,
                        const std::function<bool()>& change) {
    // describe runs before and after change, inside one transaction. If change or the append
    // fails, false comes back without a commit.
    Transaction transaction = db.transaction();
    if (!transaction.isActive()) return false;
    const QString before = describe();
    if (!change()) return false;
    return Journal(db).append(kind, what, before, describe()) && transaction.commit();
}

bool Journal::startChainInFile(const QString& path, const Database& actor, Kind kind, const QString& what,
                               const QString& previousHash, QString* problem) {
    bool done = false;
    {
        // A second connection of its own name opens the target file, and the caller's user and
        // till are copied onto it so the entry names them.
        Database file(QStringLiteral("korvane-journal-start"));
        done = file.open(path);
        if (done) {
            file.setActor(actor.actorUser(), actor.actorTill());
            done = Journal(file).startChain(kind, what, previousHash);
        }
        *problem = done ? QString() : file.problem();
        file.close();
    }
    // The file moves under another name next: no journal files of its own may stay beside it.
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    return done;
}

bool Journal::append(Kind kind, const QString& what, const QString& before, const QString& after) {
    return insert(kind, what, before, after, std::nullopt);
}

bool Journal::startChain(Kind kind, const QString& what, const QString& previousHash) {
    return insert(kind, what, QString(), QString(), previousHash);
}

std::optional<QString> Journal::lastHash() {
    // The newest entry is found by the highest ID.
    RecordSet last = db_.query(QStringLiteral("SELECT 哈希 FROM 操作日志 ORDER BY ID DESC LIMIT 1"));
    if (!last.ok()) return std::nullopt;
    // An empty journal gives an empty hash, which starts a chain. A failed query gives nullopt.
    return last.isPastLast() ? QString() : last.text(QStringLiteral("哈希"));
}

bool Journal::insert(Kind kind, const QString& what, const QString& before, const QString& after,
                     const std::optional<QString>& previousHash) {
    std::optional<Transaction> own;
    // A transaction is opened here only when the caller is not already in one. That way the read
    // of the last hash and the insert are seen together.
    if (!db_.inTransaction()) {
        own.emplace(db_.transaction());
        if (!own->isActive()) return false;
    }
    // One writer at a time, so every entry follows the one before it.
    const QString lock = db_.engine().salesLockStatement();
    if (!lock.isEmpty() && !db_.query(lock).ok()) return false;
    Entry entry;
    // startChain supplies the previous hash. append links to the newest stored entry instead.
    if (previousHash) {
        entry.previousHash = *previousHash;
    } else {
        const std::optional<QString> last = lastHash();
        if (!last) return false;
        entry.previousHash = *last;
    }
    entry.time = storedDateTimeText(QDateTime::currentDateTime());
    entry.till = db_.actorTill();
    entry.user = db_.actorUser();
    entry.kind = kindText(kind);
    entry.what = what;
    entry.before = before;
    entry.after = after;
    // The hash is taken only once every field, including previousHash, is set.
    entry.hash = hashOf(entry);
    if (!db_.execute(QStringLiteral("INSERT INTO 操作日志 (时间, 收银台, 用户, 类别, 内容, 之前, 之后, 前哈希, 哈希) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {entry.time, entry.till, entry.user, entry.kind, entry.what, entry.before, entry.after,
                      entry.previousHash, entry.hash}))
        return false;
    // Only a transaction opened here is committed; the caller's is left to the caller.
    return !own || own->commit();
}

std::optional<QList<Journal::Entry>> Journal::entries(const Filter& filter) {
    // The condition 1 = 1 lets each filter simply append its own AND clause.
    QString sql = QStringLiteral("SELECT * FROM 操作日志 WHERE 1 = 1");
    QVariantList values;
    if (filter.day.isValid()) {
        sql += QStringLiteral(" AND 时间 BETWEEN ? AND ?");
        // The whole day runs from 00:00:00 to 23:59:59, both ends included, in the same text form
        // the entries are stored in.
        values << storedDateTimeText(QDateTime(filter.day, QTime(0, 0, 0)))
               << storedDateTimeText(QDateTime(filter.day, QTime(23, 59, 59)));
    }
    if (!filter.kind.isEmpty()) {
        sql += QStringLiteral(" AND 类别 = ?");
        values << filter.kind;
    }
    if (!filter.user.isEmpty()) {
        // The kind must match exactly. The user is compared through the engine's case-insensitive
        // condition.
        sql += QStringLiteral(" AND ") + db_.engine().equalCondition(QStringLiteral("用户"));
        values << filter.user;
    }
    RecordSet rows = db_.query(sql + QStringLiteral(" ORDER BY ID"), values);
    if (!rows.ok()) return std::nullopt;
    QList<Entry> found;
    for (; !rows.isPastLast(); rows.next()) found.append(entryOf(rows));
    return found;
}

std::optional<Journal::Check> Journal::verify() {
    // A snapshot, so entries written meanwhile by other tills cannot break the chain halfway
    // through the reading.
    Transaction reading = db_.snapshot();
    if (!reading.isActive()) return std::nullopt;
    RecordSet rows = db_.query(QStringLiteral("SELECT * FROM 操作日志 ORDER BY ID"));
    if (!rows.ok()) return std::nullopt;
    Check check;
    QString previous;
    bool first = true;
    for (; !rows.isPastLast(); rows.next()) {
        const Entry entry = entryOf(rows);
        ++check.entries;
        // The first entry may carry the hash of a journal the data replaced.
        const bool linked = first || entry.previousHash == previous;
        if (!linked || hashOf(entry) != entry.hash) {
            // An ID of 0 means no broken entry has been found yet. Only the first one is kept, but
            // every entry is still counted.
            if (check.firstBroken.id == 0) check.firstBroken = entry;
        }
        // The stored hash, not the recomputed one, is what the next entry must point to.
        previous = entry.hash;
        first = false;
    }
    reading.commit();
    return check;
}
