// Processes of several machines sharing one PostgreSQL journal: two given the same list at once
// (two desktops, or a pod and its retry side by side) order every domain exactly once, and a pod
// killed with its orders in flight is retried without ordering any of them again.
#include "support/CliRunner.h"
#include "support/FakeRegistrar.h"
#include "support/ProgramDir.h"
#include "support/TestPostgres.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <future>
#include <map>
#include <sstream>
#include <string>

using namespace regsniper::test;

namespace {

class SharedJournal : public ::testing::Test {
protected:
    void SetUp() override { REGSNIPER_TEST_POSTGRES(database_); }

    // A list of `count` domains in the root folder: its path.
    std::string WriteList(int count) {
        std::string list;
        for (int i = 0; i < count; ++i) {
            list += "shared" + std::to_string(i) + ".com\n";
        }
        root_.Write("list.txt", list);
        return root_.File("list.txt").string();
    }

    // regsniper-cli in the working directory of `machine` (made on first use, with one
    // interface at the registrar), on the shared journal.
    ProgramResult Run(const std::string& machine, const std::vector<std::string>& command,
                      const InterruptWhen& killWhen = {}) {
        if (!std::filesystem::exists(root_.File(machine))) {
            MachineDir(root_, machine, {RegistrarInterface(registrar_, "reg", "done", "taken")});
        }
        std::vector<std::string> args = {"--workdir", root_.File(machine).string(), "--set",
                                         "journal_url=" + database_.Url};
        args.insert(args.end(), command.begin(), command.end());
        return RunCli(args, std::chrono::seconds(60), killWhen, SIGKILL);
    }

    // How often the registrar was asked for each domain.
    std::map<std::string, int> Orders() const {
        std::map<std::string, int> orders;
        for (const auto& request : registrar_.Requests()) {
            ++orders[request.Target.substr(request.Target.find('=') + 1)];
        }
        return orders;
    }

    // The journal's rows as "domain state" lines, counted.
    std::map<std::string, int> JournalStates() const {
        std::map<std::string, int> states;
        PGconn* conn = PQconnectdb(database_.Url.c_str());
        PGresult* rows = PQexec(conn, "SELECT domain || ' ' || state FROM regsniper_orders");
        EXPECT_EQ(PQresultStatus(rows), PGRES_TUPLES_OK) << PQerrorMessage(conn);
        for (int row = 0; row < PQntuples(rows); ++row) {
            ++states[PQgetvalue(rows, row, 0)];
        }
        PQclear(rows);
        PQfinish(conn);
        return states;
    }

    TestPostgresDatabase database_;
    TestWorkDir root_;
    FakeRegistrar registrar_;
};

TEST_F(SharedJournal, TwoProcessesWithOneListOrderEachDomainOnce) {
    // Replies are held a second, so that both processes have orders in flight at once even when
    // the second takes long to start on a loaded machine.
    registrar_.SetReply(FakeReply::Text("done").WithDelay(std::chrono::milliseconds(1000)));
    constexpr int kDomains = 30;
    const std::string list = WriteList(kDomains);

    std::vector<std::future<ProgramResult>> runs;
    for (const char* machine : {"first", "second"}) {
        // The working directory is made here, so that both start at once.
        MachineDir(root_, machine, {RegistrarInterface(registrar_, "reg", "done", "taken")});
        runs.push_back(std::async(std::launch::async, [this, machine, list] {
            return Run(machine, {"batch", list, "--interval", "0"});
        }));
    }
    // Each run lasts longer than the other's start takes: they overlap, and the domains the
    // other holds are passed over as being ordered elsewhere: claimed by it at that moment, or
    // with its order already written and in flight (when the later one starts, told as skipped
    // before its run; else in the run's output).
    std::string outputs;
    for (auto& run : runs) {
        const ProgramResult result = run.get();
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        std::istringstream lines(result.Err);
        for (std::string line; std::getline(lines, line);) {
            const bool skipped = line.starts_with("regsniper-cli: skipped: shared") &&
                                 line.ends_with("的订单仍在进行中");
            EXPECT_TRUE(skipped) << line << ": the journal's server says nothing to the user";
            outputs += line + "\n";
        }
        outputs += result.Out;
    }
    EXPECT_TRUE(outputs.find("正由另一个进程下单") != std::string::npos ||
                outputs.find("的订单仍在进行中") != std::string::npos)
        << outputs;

    const auto orders = Orders();
    EXPECT_EQ(orders.size(), size_t{kDomains});
    for (const auto& [domain, count] : orders) {
        EXPECT_EQ(count, 1) << domain;
    }
    const auto states = JournalStates();
    EXPECT_EQ(states.size(), size_t{kDomains});
    for (const auto& [row, count] : states) {
        EXPECT_TRUE(row.ends_with(" success") && count == 1) << row << " x" << count;
    }
}

TEST_F(SharedJournal, APodKilledWithOrdersInFlightIsRetriedWithoutOrderingThemAgain) {
    // The first pod's orders get no reply; the retry's would succeed.
    constexpr size_t kDomains = 3;
    registrar_.SetScript([](const RecordedRequest&, size_t n) {
        return n < kDomains ? FakeReply::Hang() : FakeReply::Text("done");
    });
    const std::string list = WriteList(kDomains);
    const ProgramResult killed = Run("pod", {"batch", list, "--interval", "0"}, [&](const auto&) {
        return registrar_.Requests().size() == kDomains;
    });
    ASSERT_EQ(killed.ExitCode, -1) << "killed: " << killed.Err;

    // The retry starts in an empty folder of its own, with the same list and journal.
    const ProgramResult retried = Run("retry", {"batch", list, "--interval", "0"});
    for (const char* domain : {"shared0.com", "shared1.com", "shared2.com"}) {
        EXPECT_NE(retried.Err.find(std::string("skipped: ") + domain + "有结果未知"),
                  std::string::npos)
            << retried.Err;
    }
    EXPECT_EQ(registrar_.Requests().size(), kDomains) << "nothing ordered again";
    EXPECT_EQ(JournalStates(), (std::map<std::string, int>{{"shared0.com ambiguous", 1},
                                                           {"shared1.com ambiguous", 1},
                                                           {"shared2.com ambiguous", 1}}));

    // Once an order is known to have failed (still free), the next run orders that one only.
    ASSERT_EQ(Run("retry", {"orders", "mark", "shared1.com", "retry"}).ExitCode, 0);
    EXPECT_EQ(Run("retry", {"batch", list, "--interval", "0"}).ExitCode, 0);
    EXPECT_EQ(Orders(), (std::map<std::string, int>{
                            {"shared0.com", 1}, {"shared1.com", 2}, {"shared2.com", 1}}));
}

} // namespace
