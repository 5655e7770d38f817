#pragma once

#include <QString>
#include <memory>

#include "ServerDatabase.h"
#include "TestDataDir.h"

// The shop's data for one test on the engine it names: a blank RX.mdb in a data folder of the
// test's own, or a database of the test's own on the test cluster, given our tables and seed rows
// by a first open as a till would.
class TestStore {
public:
    explicit TestStore(bool server);

    bool isServer() const { return server_ != nullptr; }
    // False when the server engine was asked for and there is no test cluster.
    bool isValid() const { return valid_; }
    // What Database::open takes: the file's path or the server's URL.
    QString target() const;
    // The data folder (the file's, or the till's beside the server).
    const TestDataDir& dir() const { return dir_; }

    // One statement, through a connection of its own.
    bool exec(const QString& sql) const;
    // The first column of the first row of a SELECT, as text.
    QString scalar(const QString& sql) const;

    // Adds the engine as global data ("file", "server"); call from initTestCase_data().
    static void addEngines();
    // For init(): the store of the row's engine; skips (or fails, where the cluster is expected)
    // when the server row has no cluster.
    static std::unique_ptr<TestStore> forCurrentRow();

private:
    template <typename F>
    auto withConnection(F&& f) const;

    TestDataDir dir_;
    std::unique_ptr<ServerDatabase> server_;
    bool valid_ = true;
};

// A server database the test needs (`made` false when it could not be made): skipped where there
// is no test cluster, failed where scripts/with-test-services promised one.
#define KORVANE_REQUIRE_SERVER(made)                                                             \
    do {                                                                                         \
        if (!(made)) {                                                                           \
            if (qEnvironmentVariableIsEmpty("KORVANE_SERVER_EXPECTED"))                          \
                QSKIP("no PostgreSQL test cluster: run the tests through scripts/with-test-services"); \
            QFAIL("the test's database could not be made");                                     \
        }                                                                                        \
    } while (false)

// In init(): the current engine row's store into `member`, as KORVANE_REQUIRE_SERVER for the
// server row.
#define KORVANE_INIT_TEST_STORE(member)                                                 \
    do {                                                                                \
        member = TestStore::forCurrentRow();                                            \
        if (!member->isValid() && !member->isServer()) QFAIL("the test's data folder could not be made"); \
        KORVANE_REQUIRE_SERVER(member->isValid());                                      \
    } while (false)
