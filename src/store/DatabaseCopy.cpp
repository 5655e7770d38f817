#include "store/DatabaseCopy.h"

#include "store/Database.h"

bool writeDatabaseCopy(Database& db, const QString& newFile) {
    return db.execute(db.engine().backupStatement(), {newFile});
}
