// The engines order through the journal: each request reaches the registrar only after its row
// is in orders.db, every row gets its outcome, a run without a journal sends nothing, and an
// unclear order keeps the batch from sending the domain through its next interface.
#include "core/batch/BatchEngine.h"
#include "core/runtime/ThreadRegistry.h"
#include "support/FakeRegistrar.h"
#include "support/FreshThreads.h"
#include "support/TestJournal.h"
#include "support/TestWorkDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

// The destructor body runs before any member is destroyed, so the batch threads are stopped and
// waited for while the registrar, the message recorder and the state they use still exist.
class EngineOrdersTest : public FreshThreadsTest {
protected:
    EngineOrdersTest() {
        state.Batch.LaunchGap = 0ms;
        state.BatchInterval = 0;
    }
    ~EngineOrdersTest() override {
        StopBatch(state);
        WaitForBatchThreads(state);
    }

    void AddInterface(const std::string& name) {
        ApiInfo api = RegistrarInterface(registrar, name, "OK", "ERR");
        // The interface description is built before the lock is taken, so the lock covers only the
        // change to the shared list.
        std::lock_guard lock(state.InterfacesLock);
        state.InterfaceList.push_back(api);
    }
    // Queues the domains, starts a run and returns once the run flag is down and the threads have
    // ended, so callers can read counts and rows without racing. Interfaces must be added first. A
    // failed ASSERT here leaves only this helper, not the calling test. An empty list starts a run
    // on what is still pending.
    void RunBatch(std::initializer_list<const char*> domains) {
        for (const char* domain : domains) {
            state.PendingDomains.Append({.Domain = domain});
        }
        StartBatch(state, 1);
        ASSERT_TRUE(WaitUntil([&] { return state.BatchRunning == 0; }));
        ASSERT_TRUE(WaitForBatchThreads(state));
    }

    ScopedMessageRecorder messages{kBoxHold};
    FakeRegistrar registrar;
    AppState state;
};

} // namespace

TEST_F(EngineOrdersTest, EveryRequestArrivesAfterItsOpenRowAndTheRowGetsItsOutcome) {
    TestJournal journal(state);
    std::atomic<int> withoutRow{0};
    // The script runs before the reply goes out, so the rows it reads are those that existed while
    // the request was under way. It counts misses in an atomic, and the test body checks the total
    // after the run.
    registrar.SetScript([&](const RecordedRequest& request, size_t) {
        // Takes everything after "d=", so a target ending in "d=a.com" gives "a.com". This holds
        // only while the domain is the last parameter.
        const std::string domain = request.Target.substr(request.Target.find("d=") + 2);
        bool open = false;
        for (const OrderRow& row : journal.Rows(domain)) {
            open = open || row.State == OrderState::Open;
        }
        withoutRow += open ? 0 : 1;
        return FakeReply::Text(domain == "b.com" ? "OK" : "ERR");
    });
    AddInterface("one");
    AddInterface("two");
    RunBatch({"a.com", "b.com"});
    EXPECT_EQ(registrar.RequestCount(), 3u) << "a.com twice, b.com once";
    EXPECT_EQ(withoutRow, 0);
    // A multiset ignores the order in which rows were written but keeps duplicates, so a second
    // row for the same domain and interface would fail the comparison.
    std::multiset<std::pair<std::string, OrderState>> rows;
    for (const OrderRow& row : journal.Rows()) {
        rows.insert({row.Order.Domain + "/" + row.Order.Interface, row.State});
        EXPECT_EQ(row.Order.Engine, EngineKind::Batch);
        EXPECT_GT(row.Order.Attempt, 0);
    }
    EXPECT_EQ(rows, (std::multiset<std::pair<std::string, OrderState>>{
                        {"a.com/one", OrderState::Failure},
                        {"a.com/two", OrderState::Failure},
                        {"b.com/one", OrderState::Success}}));
}

TEST_F(EngineOrdersTest, WithoutAJournalNothingIsSentAndTheRunSaysWhy) {
    state.Orders.SetUnavailable("orders.db: disk I/O error");
    registrar.SetReply(FakeReply::Text("OK"));
    AddInterface("one");
    RunBatch({"a.com"});
    EXPECT_EQ(registrar.RequestCount(), 0u);
    // The message may be recorded later than the end of the batch threads, so its arrival is
    // waited for before index 0 is read.
    ASSERT_TRUE(WaitUntil([&] { return !messages.Texts().empty(); }));
    EXPECT_EQ(messages.Texts()[0], "订单记录无法写入，不会下单：orders.db: disk I/O error");
}

TEST_F(EngineOrdersTest, AnUnclearOrderIsNotFollowedByAnotherThroughTheNextInterface) {
    TestJournal journal(state);
    // The first interface drops the connection without an answer, so the sender cannot know
    // whether the order was taken. The second would answer with a plain failure if it were asked.
    registrar.SetScript([](const RecordedRequest& request, size_t) {
        return request.Target.starts_with("/one") ? FakeReply::Reset() : FakeReply::Text("ERR");
    });
    AddInterface("one");
    AddInterface("two");
    RunBatch({"a.com"});
    EXPECT_EQ(registrar.RequestCount(), 1u);
    ASSERT_EQ(journal.Rows().size(), 1u);
    EXPECT_EQ(journal.Rows()[0].State, OrderState::Ambiguous);

    state.Orders.Again = true; // the user said so
    // No domain is added: the run picks up a.com, which the unclear order left pending. Two more
    // requests on top of the first make the three expected below.
    RunBatch({});
    EXPECT_EQ(registrar.RequestCount(), 3u);
}
