#include "store/ShopReset.h"

#include "store/Database.h"
#include "store/Journal.h"
#include "store/ImportTarget.h"
#include "store/SampleLogo.h"
#include "store/Transaction.h"

bool resetToBlank(Database& db, QString* problem) {
    problem->clear();
    Transaction transaction = db.transaction();
    const QString lock = db.engine().salesLockStatement();
    bool done = transaction.isActive() && (lock.isEmpty() || db.query(lock).ok()) &&
                (!db.engine().keepsSaleKeys() || db.execute(QStringLiteral("DELETE FROM korvane_sale_keys")));
    // The new journal begins where the old one ended; the old one stays in the backup.
    const std::optional<QString> lastHash = done ? Journal(db).lastHash() : std::nullopt;
    done = done && lastHash.has_value();
    // Lines before their receipts.
    const QList<ImportTarget::Table>& tables = ImportTarget::tables();
    for (auto table = tables.crbegin(); done && table != tables.crend(); ++table)
        done = db.execute(QStringLiteral("DELETE FROM ") + table->name);
    for (const QString& statement : db.engine().seedStatements()) {
        if (!done) break;
        done = statement.contains(QLatin1Char('?')) ? db.execute(statement, {sampleLogoJpeg()}) : db.execute(statement);
    }
    done = done && Journal(db).startChain(Journal::Kind::DataInitialised, QStringLiteral("数据初始化"), *lastHash);
    if (done && transaction.commit()) return true;
    *problem = db.problem();
    return false;
}
