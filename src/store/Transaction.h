/*
 * Holds at most one open transaction of a Database through a pointer. Null means none is open: a
 * begin that failed, a finished commit, or a moved-from guard. Only a non-null guard rolls back
 * when it is destroyed.
 */
#pragma once

#include <QString>

class Database;

// Rolls back on destruction unless committed. Move-only.
class Transaction {
public:
    explicit Transaction(Database& database, bool snapshot = false);
    ~Transaction();
    Transaction(Transaction&& other) noexcept;
    Transaction& operator=(Transaction&&) = delete;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isActive() const { return database_ != nullptr; }
    bool commit();

private:
    Database* database_;
};
