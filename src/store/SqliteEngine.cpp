#include "store/SqliteEngine.h"

// SQLite's LIKE folds ASCII letters only, as the shop's matching wants.
QString SqliteEngine::likeCondition(const QString& column) const {
    return column + QStringLiteral(" LIKE ? ESCAPE '\\'");
}

QString SqliteEngine::idCounterStatement() const {
    return QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ?");
}

QString SqliteEngine::backupStatement() const { return QStringLiteral("VACUUM INTO ?"); }
