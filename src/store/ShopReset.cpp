#include "store/ShopReset.h"

#include "store/Database.h"
#include "store/ImportTarget.h"
#include "store/SampleLogo.h"
#include "store/Transaction.h"

bool resetToBlank(Database& db, QString* problem) {
    problem->clear();
    Transaction transaction = db.transaction();
    const QString lock = db.engine().salesLockStatement();
    bool done = transaction.isActive() && (lock.isEmpty() || db.query(lock).ok()) &&
                (!db.engine().keepsSaleKeys() || db.execute(QStringLiteral("DELETE FROM korvane_sale_keys")));
    // Lines before their receipts.
    const QList<ImportTarget::Table>& tables = ImportTarget::tables();
    for (auto table = tables.crbegin(); done && table != tables.crend(); ++table)
        done = db.execute(QStringLiteral("DELETE FROM ") + table->name);
    for (const QString& statement : db.engine().seedStatements()) {
        if (!done) break;
        done = statement.contains(QLatin1Char('?')) ? db.execute(statement, {sampleLogoJpeg()}) : db.execute(statement);
    }
    if (done && transaction.commit()) return true;
    *problem = db.problem();
    return false;
}
