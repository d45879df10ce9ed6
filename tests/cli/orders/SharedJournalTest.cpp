// Two processes given the same list at once, sharing one PostgreSQL journal (two desktops, or a
// pod and its retry running side by side): every domain is ordered by exactly one of them.
#include "support/CliRunner.h"
#include "support/FakeRegistrar.h"
#include "support/ProgramDir.h"
#include "support/TestPostgres.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <future>
#include <map>

using namespace regsniper::test;

namespace {

TEST(SharedJournal, TwoProcessesWithOneListOrderEachDomainOnce) {
    TestPostgresDatabase database;
    REGSNIPER_TEST_POSTGRES(database);
    TestWorkDir root;
    FakeRegistrar registrar;
    // Replies are held a moment, so that both processes have orders in flight at once.
    registrar.SetReply(FakeReply::Text("done").WithDelay(std::chrono::milliseconds(150)));
    std::string list;
    constexpr int kDomains = 30;
    for (int i = 0; i < kDomains; ++i) {
        list += "shared" + std::to_string(i) + ".com\n";
    }
    root.Write("list.txt", list);

    std::vector<std::future<ProgramResult>> runs;
    for (const char* machine : {"first", "second"}) {
        const auto dir =
            MachineDir(root, machine, {RegistrarInterface(registrar, "reg", "done", "taken")});
        runs.push_back(std::async(std::launch::async, [&, dir] {
            return RunCli({"--workdir", dir.string(), "--set", "journal_url=" + database.Url,
                           "batch", root.File("list.txt").string(), "--interval", "0"});
        }));
    }
    // Each run lasts longer than the other's start takes: they overlap, and the domains the
    // other holds are passed over as being ordered elsewhere.
    std::string outputs;
    for (auto& run : runs) {
        const ProgramResult result = run.get();
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(result.Err, "") << "the journal's server says nothing to the user";
        outputs += result.Out;
    }
    EXPECT_NE(outputs.find("正由另一个进程下单"), std::string::npos) << outputs;

    std::map<std::string, int> orders;
    for (const auto& request : registrar.Requests()) {
        ++orders[request.Target.substr(request.Target.find('=') + 1)];
    }
    EXPECT_EQ(orders.size(), size_t{kDomains});
    for (const auto& [domain, count] : orders) {
        EXPECT_EQ(count, 1) << domain;
    }

    // The journal holds one success a domain, written by whichever process ordered it.
    PGconn* conn = PQconnectdb(database.Url.c_str());
    PGresult* rows = PQexec(conn, "SELECT domain, count(*) FROM regsniper_orders"
                                  " WHERE state = 'success' GROUP BY domain");
    ASSERT_EQ(PQresultStatus(rows), PGRES_TUPLES_OK) << PQerrorMessage(conn);
    EXPECT_EQ(PQntuples(rows), kDomains);
    for (int row = 0; row < PQntuples(rows); ++row) {
        EXPECT_STREQ(PQgetvalue(rows, row, 1), "1") << PQgetvalue(rows, row, 0);
    }
    PQclear(rows);
    PQfinish(conn);
}

} // namespace
