// The journal's store, the same tests on every backend: rows and outcomes, listings, a domain's
// standing, resolutions, spending sums, claims between processes and the recovery of rows a
// dead process left open.
#include "StoreBackends.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace regsniper;
using namespace regsniper::test;

namespace {

// Each test runs once per backend. The fixture's own connection is `store_`, while Connect opens a
// further one to the same journal, which is how the tests act as a second process.
class OrderStoreTest : public ::testing::TestWithParam<StoreBackend> {
protected:
    std::unique_ptr<OrderStore> Connect() const { return GetParam().Open(dir_.Path()); }

    void SetUp() override {
        store_ = Connect();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use `store_`
        // without checking it for null.
        ASSERT_TRUE(store_);
    }

    // Leaves the row open and returns its id for a later SetOutcome. The run defaults to 1, which
    // the spending test relies on to tell its one row of run 2 apart.
    int64_t Write(const std::string& domain, int64_t price = 0, uint64_t run = 1) {
        int64_t id = 0;
        const OrderDraft draft{.Domain = domain, .Interface = "reg", .Run = run, .Price = price};
        EXPECT_TRUE(store_->WriteOpen(draft, id).Ok());
        return id;
    }

    // Writes a row that ends in `state`, with `resolution` when there is one.
    int64_t WriteEnded(const std::string& domain, OrderState state,
                       OrderResolution resolution = OrderResolution::None, int64_t price = 0,
                       uint64_t run = 1) {
        // The row is first written open, as in a real order, so a wanted state of Open needs no
        // further call.
        const int64_t id = Write(domain, price, run);
        if (state != OrderState::Open) {
            EXPECT_TRUE(store_->SetOutcome(id, {state}).Ok());
        }
        if (resolution != OrderResolution::None) {
            // Resolve works by domain and not by id, so it also reaches earlier unresolved orders
            // of the same domain. Pass a resolution only with a domain that has no other rows the
            // test cares about.
            int64_t changed = 0;
            EXPECT_TRUE(store_->Resolve(domain, resolution, changed).Ok());
        }
        return id;
    }

    std::vector<OrderRow> Rows(const OrderFilter& filter = {}) {
        std::vector<OrderRow> rows;
        EXPECT_TRUE(store_->List(filter, rows).Ok());
        return rows;
    }

    // Members are destroyed in reverse order, so the store closes before the folder holding its
    // file goes away. Keep `dir_` declared first.
    TestWorkDir dir_;
    std::unique_ptr<OrderStore> store_;
};

// A process of its own that runs `body` on its own connection to the journal, says it is done
// and then lives until Stop (or dies at once when `live` is false).
class OtherProcess {
public:
    // Returns only after the child has finished `body`, so what the child wrote is in the journal
    // when the test goes on. The `ready` pipe carries that signal from child to parent, and the
    // `hold` pipe keeps a live child waiting until the parent closes its end.
    OtherProcess(const std::function<void()>& body, bool live) {
        int ready[2];
        int hold[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(hold), 0);
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            // The child must drop its copy of the write end. Otherwise its read on `hold` would
            // never see end of file and Stop would wait for ever.
            close(hold[1]);
            body();
            const char done = 'x';
            (void)!write(ready[1], &done, 1);
            char byte = 0;
            // The read blocks until the parent closes `hold`, then returns 0. Nothing is ever
            // written to this pipe.
            if (live) {
                (void)!read(hold[0], &byte, 1);
            }
            // Leaves without running exit handlers or static destructors copied from the test
            // process, which would otherwise run a second time here. Objects local to `body` are
            // already destroyed by now.
            _exit(0);
        }
        // With the parent's copy of the write end closed, a child that dies before reporting makes
        // the read below return 0, so the expectation fails instead of hanging.
        close(ready[1]);
        close(hold[0]);
        char byte = 0;
        EXPECT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        hold_ = hold[1];
        if (!live) {
            Stop();
        }
    }
    ~OtherProcess() { Stop(); }

    // Ends the process and waits until it is gone.
    void Stop() {
        // Makes a second call harmless: the destructor calls Stop again after a test has done so,
        // and `pid_` is 0 by then. A failed fork, with -1, is passed over too.
        if (pid_ <= 0) {
            return;
        }
        // Closing comes before waiting, since a live child exits only on end of file; the other
        // order would deadlock. The wait also reaps the child, because a zombie keeps its process
        // id and could still pass for a running process.
        close(hold_);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
    int hold_ = -1;
};

} // namespace

TEST_P(OrderStoreTest, ARowIsWrittenOpenAndGetsItsOutcomeOnce) {
    const int64_t id = Write("example.com", 89900);
    ASSERT_GT(id, 0);
    std::vector<OrderRow> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].State, OrderState::Open);
    EXPECT_EQ(rows[0].Owner, store_->Owner());
    EXPECT_EQ(rows[0].Order.Price, 89900);
    EXPECT_GT(rows[0].CreatedMs, 0);

    ASSERT_TRUE(store_->SetOutcome(id, {OrderState::Success, 200, "code=OK"}).Ok());
    // The second outcome is refused, and the rows read afterwards still show Success with the
    // first status and detail.
    EXPECT_FALSE(store_->SetOutcome(id, {OrderState::Failure}).Ok())
        << "an outcome is never written over";
    rows = Rows();
    EXPECT_EQ(rows[0].State, OrderState::Success);
    EXPECT_EQ(rows[0].HttpStatus, 200);
    EXPECT_EQ(rows[0].Detail, "code=OK");
    // Both times can fall in the same millisecond, so equal values are allowed.
    EXPECT_GE(rows[0].FinishedMs, rows[0].CreatedMs);
}

TEST_P(OrderStoreTest, PreparedRowsAreWrittenTogetherAndGetTheirRunAndAttemptWithTheOutcome) {
    std::vector<OrderDraft> drafts;
    for (const char* name : {"a", "b", "c"}) {
        // Run and attempt are left at 0 because a prepared row does not know them yet; SetOutcome
        // fills them in when the order is sent.
        drafts.push_back({.Domain = "moment.com", .Interface = name, .PlannedMs = 1});
    }
    std::vector<int64_t> ids;
    ASSERT_TRUE(store_->WriteOpenBatch(drafts, ids).Ok());
    ASSERT_EQ(ids.size(), 3u);
    // Only the middle row gets an outcome, so an update that spilled over to a neighbour on either
    // side would show.
    ASSERT_TRUE(
        store_->SetOutcome(ids[1], {.State = OrderState::Failure, .Attempt = 7, .Run = 3}).Ok());
    const std::vector<OrderRow> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    for (const OrderRow& row : rows) {
        // Rows are matched by id, since the listing comes newest first while `ids` belongs to the
        // drafts.
        const bool sent = row.Id == ids[1];
        EXPECT_EQ(row.State, sent ? OrderState::Failure : OrderState::Open);
        EXPECT_EQ(row.Order.Attempt, sent ? 7 : 0) << row.Order.Interface;
        EXPECT_EQ(row.Order.Run, sent ? 3u : 0u) << row.Order.Interface;
    }
}

TEST_P(OrderStoreTest, ListingsFilterByStateDomainAndTimeNewestFirst) {
    WriteEnded("one.com", OrderState::Failure);
    WriteEnded("two.com", OrderState::Ambiguous);
    // Differs from the first domain only in case, so the filter on one.com must find two rows, of
    // which one is ambiguous.
    WriteEnded("ONE.com", OrderState::Ambiguous);
    const std::vector<OrderRow> all = Rows();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_GE(all[0].Id, all[1].Id);
    EXPECT_EQ(Rows({.State = OrderState::Ambiguous}).size(), 2u);
    EXPECT_EQ(Rows({.Domain = "one.com"}).size(), 2u) << "domains compare without case";
    EXPECT_EQ(Rows({.State = OrderState::Ambiguous, .Domain = "one.com"}).size(), 1u);
    // Starts a minute after the newest row, so nothing can match.
    EXPECT_EQ(Rows({.SinceMs = all[0].CreatedMs + 60000}).size(), 0u);
    int64_t changed = 0;
    ASSERT_TRUE(store_->Resolve("two.com", OrderResolution::Lost, changed).Ok());
    // Of three rows only the one for two.com was resolved, which leaves both rows of one.com. The
    // failed one counts too: this filter asks for a missing resolution, not for a possible charge.
    EXPECT_EQ(Rows({.UnresolvedOnly = true}).size(), 2u);
}

TEST_P(OrderStoreTest, TheStandingTellsWhatOrderingAgainWouldRisk) {
    struct Case {
        const char* What;
        OrderState State;
        OrderResolution Resolution;
        // The flags stand in the order OrderedBefore, Success, Queued, Ambiguous, InFlight. Lists
        // with four values leave InFlight at its default, so only the first case expects it set.
        DomainStanding Expected;
    } cases[] = {
        {"in flight", OrderState::Open, OrderResolution::None, {true, false, false, false, true}},
        {"failure", OrderState::Failure, OrderResolution::None, {true, false, false, false}},
        {"unknown", OrderState::Unknown, OrderResolution::None, {true, false, false, false}},
        {"not sent", OrderState::NotSent, OrderResolution::None, {true, false, false, false}},
        {"success", OrderState::Success, OrderResolution::None, {true, true, false, false}},
        {"queued", OrderState::Queued, OrderResolution::None, {true, false, true, false}},
        {"ambiguous", OrderState::Ambiguous, OrderResolution::None, {true, false, false, true}},
        {"ambiguous, won", OrderState::Ambiguous, OrderResolution::Won, {true, true, false, false}},
        {"ambiguous, lost",
         OrderState::Ambiguous,
         OrderResolution::Lost,
         {true, false, false, false}},
        {"queued, free again",
         OrderState::Queued,
         OrderResolution::Retry,
         {true, false, false, false}},
        {"success, free again",
         OrderState::Success,
         OrderResolution::Retry,
         {true, false, false, false}},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets a domain of its own (d1.com, d2.com and so on), because a standing is
        // drawn from the domain's rows and cases sharing one would mix.
        const std::string domain = "d" + std::to_string(++n) + ".com";
        WriteEnded(domain, c.State, c.Resolution);
        DomainStanding standing;
        ASSERT_TRUE(store_->Standing(domain, standing).Ok());
        EXPECT_EQ(standing.OrderedBefore, c.Expected.OrderedBefore) << c.What;
        EXPECT_EQ(standing.Success, c.Expected.Success) << c.What;
        EXPECT_EQ(standing.Queued, c.Expected.Queued) << c.What;
        EXPECT_EQ(standing.Ambiguous, c.Expected.Ambiguous) << c.What;
        EXPECT_EQ(standing.InFlight, c.Expected.InFlight) << c.What;
    }
    DomainStanding fresh;
    // A domain without rows is a success with nothing set, not an error.
    ASSERT_TRUE(store_->Standing("never.com", fresh).Ok());
    EXPECT_FALSE(fresh.OrderedBefore);
}

TEST_P(OrderStoreTest, AResolutionTouchesOnlyTheDomainsUnresolvedOrdersThatMayHaveCharged) {
    WriteEnded("x.com", OrderState::Ambiguous);
    WriteEnded("x.com", OrderState::Queued);
    WriteEnded("x.com", OrderState::Failure);
    Write("x.com"); // still in flight
    WriteEnded("y.com", OrderState::Ambiguous);
    int64_t changed = 0;
    ASSERT_TRUE(store_->Resolve("X.COM", OrderResolution::Won, changed).Ok());
    // The ambiguous and the queued order make two. The failure and the open row of x.com are not
    // counted, nor is the order of y.com.
    EXPECT_EQ(changed, 2);
    ASSERT_TRUE(store_->Resolve("x.com", OrderResolution::Lost, changed).Ok());
    EXPECT_EQ(changed, 0) << "a resolved order keeps its resolution";
    for (const OrderRow& row : Rows({.Domain = "x.com"})) {
        const bool charged = row.State == OrderState::Ambiguous || row.State == OrderState::Queued;
        EXPECT_EQ(row.Resolution, charged ? OrderResolution::Won : OrderResolution::None);
    }
    EXPECT_EQ(Rows({.Domain = "y.com", .UnresolvedOnly = true}).size(), 1u);
}

TEST_P(OrderStoreTest, SpendingCountsWhatMayHaveCostMoney) {
    // The counted prices sit in different decimal places, so a wrong total shows which row is at
    // fault. The sum is 7504123; one refused row of 50000 slipping in would make it 7554123.
    WriteEnded("a.com", OrderState::Success, OrderResolution::None, 100);
    WriteEnded("b.com", OrderState::Queued, OrderResolution::None, 20);
    WriteEnded("c.com", OrderState::Ambiguous, OrderResolution::None, 3);
    Write("d.com", 4000);                                                   // in flight
    WriteEnded("e.com", OrderState::Failure, OrderResolution::None, 50000); // refused
    WriteEnded("f.com", OrderState::NotSent, OrderResolution::None, 50000);
    WriteEnded("g.com", OrderState::Unknown, OrderResolution::None, 50000);
    // An ambiguous order resolved as lost leaves the sum, while the next one, resolved as won,
    // stays in it.
    WriteEnded("h.com", OrderState::Ambiguous, OrderResolution::Lost, 50000);
    WriteEnded("i.com", OrderState::Ambiguous, OrderResolution::Won, 500000);
    WriteEnded("j.com", OrderState::Success, OrderResolution::None, 7000000, 2);
    int64_t total = 0;
    ASSERT_TRUE(store_->Spent({}, total).Ok());
    EXPECT_EQ(total, 100 + 20 + 3 + 4000 + 500000 + 7000000);
    // Only j.com was written under run 2; the other rows have the helper's default of 1.
    ASSERT_TRUE(store_->Spent({.Run = 2}, total).Ok());
    EXPECT_EQ(total, 7000000);
    ASSERT_TRUE(store_->Spent({.SinceMs = Rows()[0].CreatedMs + 60000}, total).Ok());
    EXPECT_EQ(total, 0);
}

TEST_P(OrderStoreTest, RowsLeftOpenByADeadProcessBecomeAmbiguousAndALiveOnesStayOpen) {
    const auto writeOpen = [this](const std::string& domain, int64_t plannedMs) {
        return [this, domain, plannedMs] {
            // The child opens its own connection, because neither a SQLite nor a PostgreSQL
            // connection may be carried across a fork.
            auto own = Connect();
            int64_t id = 0;
            own->WriteOpen({.Domain = domain, .Interface = "reg", .PlannedMs = plannedMs}, id);
        };
    };
    // Counted in milliseconds from 1970 this falls in the year 2096, so the planned moment is
    // still ahead whenever the test runs.
    const int64_t farAhead = int64_t{4'000'000'000'000};
    { OtherProcess dead(writeOpen("sent.com", 0), false); }
    { OtherProcess dead(writeOpen("armed.com", farAhead), false); }
    // The child's connection closes when its body returns, yet its row must stay open: what counts
    // is that the process lives, not that this connection does.
    OtherProcess alive(writeOpen("inflight.com", 0), true);
    const int64_t mine = Write("mine.com");

    int64_t changed = 0;
    ASSERT_TRUE(store_->RecoverAbandoned(changed).Ok());
    // The two rows of the dead processes. Those of the live child and of this process are left
    // alone.
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(Rows({.Domain = "sent.com"})[0].State, OrderState::Ambiguous);
    EXPECT_EQ(Rows({.Domain = "armed.com"})[0].State, OrderState::NotSent)
        << "prepared for a moment still to come: never let go";
    EXPECT_EQ(Rows({.Domain = "inflight.com"})[0].State, OrderState::Open);
    EXPECT_EQ(Rows({.Domain = "mine.com"})[0].State, OrderState::Open);
    // The row of this process still takes an outcome, so recovery did not end it.
    EXPECT_TRUE(store_->SetOutcome(mine, {OrderState::Failure}).Ok());

    alive.Stop();
    ASSERT_TRUE(store_->RecoverAbandoned(changed).Ok());
    // Only inflight.com is new here; the two rows recovered before already have an outcome and are
    // not counted again.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Rows({.Domain = "inflight.com"})[0].State, OrderState::Ambiguous);
}

TEST_P(OrderStoreTest, AClaimKeepsOtherProcessesOffTheDomainUntilReleasedOrItsOwnerDies) {
    ASSERT_TRUE(store_->Claim("mine.com").Ok());
    // A claim already held by the same process is granted again, and the domain is compared
    // without case.
    EXPECT_TRUE(store_->Claim("MINE.com").Ok()) << "taking it again";
    // A claim tried by a short-lived process of its own: whether it got `expected`.
    const auto claimElsewhere = [this](const std::string& domain, JournalStatus expected) {
        const pid_t pid = fork();
        if (pid == 0) {
            auto own = Connect();
            // The verdict travels back as the exit code, since a gtest failure recorded in the
            // child would never reach the parent. A connection that could not be opened also gives
            // 1.
            _exit(own && own->Claim(domain).Status == expected ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // A child killed by a signal has no valid exit code, so it is ruled out first and counts
        // as false.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    EXPECT_TRUE(claimElsewhere("mine.com", JournalStatus::Busy));
    ASSERT_TRUE(store_->Release("mine.com").Ok());
    EXPECT_TRUE(claimElsewhere("mine.com", JournalStatus::Ok));
    // That process is gone now: its claim does not hold the domain.
    EXPECT_TRUE(store_->Claim("mine.com").Ok());

    // The connection is a temporary that is gone once the statement ends, but Busy is still
    // expected below: the claim lasts as long as the process, not the connection.
    OtherProcess holder([&] { Connect()->Claim("theirs.com"); }, true);
    EXPECT_EQ(store_->Claim("theirs.com").Status, JournalStatus::Busy);
    holder.Stop();
    EXPECT_TRUE(store_->Claim("theirs.com").Ok());
}

TEST_P(OrderStoreTest, ManyThreadsWritingAtOnceLoseNoRow) {
    constexpr int kThreads = 8;
    constexpr int kEach = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The threads share one store object, so this tests the store's own handling of concurrent
        // calls and not several connections.
        threads.emplace_back([this, t] {
            for (int i = 0; i < kEach; ++i) {
                int64_t id = 0;
                const std::string domain = "t" + std::to_string(t) + "-" + std::to_string(i);
                // A failed write is not reported from the thread; it shows as a missing row in the
                // final count.
                if (store_->WriteOpen({.Domain = domain, .Interface = "reg"}, id).Ok()) {
                    store_->SetOutcome(id, {OrderState::Failure});
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Expects 8 * 50 = 400 rows. Filtering by Failure checks both steps, as a row whose outcome
    // was lost would still be open and not be counted.
    EXPECT_EQ(Rows({.State = OrderState::Failure}).size(), size_t{kThreads * kEach});
}

// The backend's name becomes part of each test name, so gtest needs it to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Backends, OrderStoreTest, ::testing::ValuesIn(StoreBackends()),
                         [](const auto& info) { return info.param.Name; });
