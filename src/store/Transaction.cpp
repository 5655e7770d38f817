/*
 * A scope guard: the constructor begins a transaction on the database, commit() ends it, and the
 * destructor rolls back whatever was left open.
 */
#include "store/Transaction.h"

#include "store/Database.h"

Transaction::Transaction(Database& database, bool snapshot) : database_(&database) {
    // When begin fails, the pointer is cleared, so isActive() is false and the destructor does
    // nothing.
    if (!database.begin(snapshot)) database_ = nullptr;
}

Transaction::Transaction(Transaction&& other) noexcept : database_(other.database_) {
    other.database_ = nullptr;
}

Transaction::~Transaction() {
    if (database_) database_->rollback();
}

bool Transaction::commit() {
    if (!database_) return false;
    Database* database = database_;
    // Cleared before committing, so the destructor never rolls back afterwards, even after a
    // failed commit.
    database_ = nullptr;
    return database->commit();
}
