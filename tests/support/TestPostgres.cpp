#include "support/TestPostgres.h"

#include <libpq-fe.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <unistd.h>

namespace regsniper::test {

namespace {

constexpr const char* kUrlVariable = "REGSNIPER_TEST_POSTGRES_URL";

struct ConnCloser {
    void operator()(PGconn* conn) const { PQfinish(conn); }
};
struct ResultCloser {
    void operator()(PGresult* result) const { PQclear(result); }
};

// The server's URL up to its database: "postgresql://regsniper@<socket>/".
std::string ServerPrefix(const std::string& url) {
    return url.substr(0, url.rfind('/') + 1);
}

} // namespace

bool PostgresRequired() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0' && std::string(ci) != "false";
}

namespace {

// Makes the database `name` (of letters, digits and underscores) unless it is there.
TestPostgresDatabase DatabaseNamed(const std::string& name) {
    TestPostgresDatabase database;
    const char* url = std::getenv(kUrlVariable);
    if (url == nullptr || *url == '\0') {
        database.Error = std::string(kUrlVariable) +
                         " is not set: run the test through ctest, which starts the server";
        return database;
    }
    std::unique_ptr<PGconn, ConnCloser> conn(PQconnectdb(url));
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        database.Error = std::string("the tests' PostgreSQL server cannot be reached: ") +
                         PQerrorMessage(conn.get());
        return database;
    }
    // A name cannot be a parameter; this one is made of safe characters only.
    std::unique_ptr<PGresult, ResultCloser> made(
        PQexec(conn.get(), ("CREATE DATABASE " + name + " OWNER regsniper_password").c_str()));
    const char* code = PQresultErrorField(made.get(), PG_DIAG_SQLSTATE);
    const bool existed = code != nullptr && std::string(code) == "42P04";
    if (PQresultStatus(made.get()) != PGRES_COMMAND_OK && !existed) {
        database.Error =
            std::string("cannot make a test database: ") + PQresultErrorMessage(made.get());
        return database;
    }
    const std::string prefix = ServerPrefix(url);
    database.Url = prefix + name;
    const std::string at = "regsniper@";
    database.PasswordRoleUrl =
        "postgresql://regsniper_password@" + prefix.substr(prefix.find(at) + at.size()) + name;
    return database;
}

} // namespace

TestPostgresDatabase MakeTestPostgresDatabase() {
    static std::atomic<int> counter{0};
    return DatabaseNamed("journal_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
}

TestPostgresDatabase TestPostgresDatabaseOf(const std::string& folder) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016zx", std::hash<std::string>{}(folder));
    return DatabaseNamed(std::string("journal_folder_") + hex);
}

} // namespace regsniper::test
