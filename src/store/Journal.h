#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Database;

// The shop's journal (操作日志): every correction or deletion of a sale, return, drawer opened
// without a sale, change of a product, user, payment method or setting, and every replacement of
// the data, with when, which till, which user, and the values before and after. Entries are only
// ever appended; each one's SHA-256 covers its content and the previous entry's hash, so an
// entry changed or removed by hand breaks the chain where it happened.
class Journal {
public:
    enum class Kind {
        SaleDeleted,
        SaleCorrected,
        Return,
        DrawerOpened,
        Product,
        User,
        PaymentMethod,
        ShopSetting,
        DataInitialised,
        Imported,
        Restored,
    };
    static QString kindText(Kind kind);
    static QStringList kindTexts();

    struct Entry {
        qint64 id = 0;
        QString time;  // stored date-time text
        QString till;
        QString user;
        QString kind;
        QString what;
        QString before;
        QString after;
        QString previousHash;
        QString hash;
    };
    // Empty fields: any.
    struct Filter {
        QDate day;
        QString kind;
        QString user;
    };
    struct Check {
        qint64 entries = 0;
        // The first entry that does not match; id 0 when the chain is whole.
        Entry firstBroken;
    };

    explicit Journal(Database& db) : db_(db) {}

    // Appends an entry as the connection's user and till, inside the caller's transaction when
    // there is one (so it stands or falls with the change), else in one of its own.
    bool append(Kind kind, const QString& what, const QString& before = QString(), const QString& after = QString());
    // The first entry of a new chain, holding the last hash of the journal the data replaced.
    bool startChain(Kind kind, const QString& what, const QString& previousHash);
    // The newest entry's hash; empty for an empty journal; none when it could not be read.
    std::optional<QString> lastHash();
    // Oldest first.
    std::optional<QList<Entry>> entries(const Filter& filter);
    // Walks the whole chain. None when the journal could not be read.
    std::optional<Check> verify();

    static QString hashOf(const Entry& entry);

    // Opens the local database file at `path` as `actor`'s user and till and starts its journal
    // with `what`, linked to `previousHash` (the data it replaces). *problem says why it failed.
    static bool startChainInFile(const QString& path, const Database& actor, Kind kind, const QString& what,
                                 const QString& previousHash, QString* problem);

    // Runs `change` and appends its entry in one transaction, all or nothing; `describe` reads
    // what changed before and after it.
    static bool withEntry(Database& db, Kind kind, const QString& what, const std::function<QString()>& describe,
                          const std::function<bool()>& change);

private:
    bool insert(Kind kind, const QString& what, const QString& before, const QString& after,
                const std::optional<QString>& previousHash);

    Database& db_;
};
