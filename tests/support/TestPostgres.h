// The tests' PostgreSQL server (tests/support/tools/test-postgres.sh, started by CTest before the
// journal's test programs): a fresh database of its own for each test that asks.
#pragma once
#include <string>

namespace regsniper::test {

// The password of the server's role `regsniper_password`.
inline constexpr const char* kTestPostgresPassword = "journal-test-password";

struct TestPostgresDatabase {
    std::string Url;             // postgresql://regsniper@<socket>/<name>, no password needed
    std::string PasswordRoleUrl; // the same database as `regsniper_password`
    std::string Error;           // why there is none; empty when there is one
};

// Makes an empty database. Without a server (REGSNIPER_TEST_POSTGRES_URL unset, or the server
// unreachable) Error says why.
TestPostgresDatabase MakeTestPostgresDatabase();

// The database of a test's folder, made by the first call for that folder: every process of one
// test (children it forks included) that names the folder reaches the same database.
TestPostgresDatabase TestPostgresDatabaseOf(const std::string& folder);

// True in continuous integration (CI set), where a missing server fails a test instead of
// skipping it.
bool PostgresRequired();

} // namespace regsniper::test

// In a test or its SetUp: `database` gets a fresh database, or the test stops here, skipped on a
// developer's machine without the server, failed in continuous integration.
#define REGSNIPER_TEST_POSTGRES(database)                                                          \
    do {                                                                                           \
        (database) = ::regsniper::test::MakeTestPostgresDatabase();                                \
        if (!(database).Error.empty()) {                                                           \
            if (::regsniper::test::PostgresRequired()) {                                           \
                FAIL() << (database).Error;                                                        \
            }                                                                                      \
            GTEST_SKIP() << (database).Error;                                                      \
        }                                                                                          \
    } while (false)
