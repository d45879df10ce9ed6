// The watcher against a fake RDAP server and a fake registrar on 127.0.0.1: a name is ordered
// after the first look-up that finds it free, once; a name someone else took is lost; an unclear
// order stops its target; an interface's rate limit holds across targets; an exact moment fires
// as the scheduled start does; what the journal knows comes first at a start; changes made by
// another process show; one owner at a time.
#include "core/watch/Watcher.h"
#include "core/app/AppState.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/watch/WatchOwnerLock.h"
#include "core/watch/WatchStore.h"
#include "support/EventRecorder.h"
#include "support/FakeRdap.h"
#include "support/FakeRegistrar.h"
#include "support/FakeSntpServer.h"
#include "support/FreshThreads.h"
#include "support/RateLimitCheck.h"
#include "support/TestJournal.h"
#include "support/TestWorkDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class WatcherTest : public FreshThreadsTest {
protected:
    WatcherTest() {
        rdap_.Route(dir_.Path());
        state_.Settings.Set("lookup_source", "rdap");
        state_.Settings.Set("lookup_rate_per_server", "0");
        state_.Settings.Set("watch_poll_ms", "100");
        state_.Settings.Set("prepare_seconds", "1");
        state_.InterfaceList = {LimitedInterface(registrar_, "a")};
        state_.Events.AddSink(events_);
    }
    ~WatcherTest() override {
        watcher_.Stop();
        state_.Events.RemoveSink(events_);
    }

    // Adds targets as `watch add` does, from a connection of its own.
    void Watch(const WatchTarget& target) {
        std::string error;
        auto store = WatchStore::Open(dir_.File(kWatchFileName).string(), error);
        ASSERT_NE(store, nullptr) << error;
        ASSERT_EQ(store->Add(target, NowMs()), WatchAddStatus::Added);
    }
    // A target without a drop window: it polls all day once its drop day (today) has come.
    static WatchTarget AllDay(const std::string& domain) { return {.Domain = domain}; }
    void Start() {
        std::string error;
        ASSERT_EQ(watcher_.Start(error), WatcherStart::Started) << error;
    }
    std::optional<WatchTargetRow> Row(const std::string& domain) const {
        for (const WatchTargetRow& row : watcher_.Snapshot().Targets) {
            if (row.Domain == domain) {
                return row;
            }
        }
        return std::nullopt;
    }
    bool StateIs(const std::string& domain, WatchState state) const {
        const auto row = Row(domain);
        return row && row->State == state;
    }
    size_t OrdersOf(const std::string& domain) const {
        return ArrivalsOf(registrar_, "/a?domain=" + domain).size();
    }

    TestWorkDir dir_;
    ScopedMessageRecorder messages_{kBoxHold};
    FakeRdap rdap_;
    FakeRegistrar registrar_;
    AppState state_; // takes the working directory made above
    TestJournal journal_{state_};
    std::shared_ptr<EventRecorder> events_ = std::make_shared<EventRecorder>();
    Watcher watcher_{state_};
};

TEST_F(WatcherTest, ANameIsOrderedAfterTheFirstLookUpThatFindsItFree) {
    rdap_.Set("drop.com", RdapAnswer::PendingDelete);
    // What the watcher had seen when the order came: the free answers given by then.
    std::atomic<size_t> freeSeenAtOrder{0};
    registrar_.SetScript([&](const RecordedRequest&, size_t) {
        freeSeenAtOrder = rdap_.Answered("drop.com", RdapAnswer::Free);
        return FakeReply::Text("OK");
    });
    Watch(AllDay("drop.com"));
    Start();
    ASSERT_TRUE(WaitUntil([&] { return StateIs("drop.com", WatchState::Polling); }));
    ASSERT_TRUE(
        WaitUntil([&] { return rdap_.Answered("drop.com", RdapAnswer::PendingDelete) >= 2; }));
    EXPECT_EQ(registrar_.RequestCount(), 0u) << "nothing is ordered while it is pending delete";

    rdap_.Set("drop.com", RdapAnswer::Free);
    ASSERT_TRUE(WaitUntil([&] { return StateIs("drop.com", WatchState::Won); }));
    EXPECT_EQ(freeSeenAtOrder.load(), 1u) << "ordered on the first free answer, not a later one";
    EXPECT_EQ(OrdersOf("drop.com"), 1u);

    const auto rows = journal_.Rows("drop.com");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].State, OrderState::Success);
    EXPECT_EQ(rows[0].Order.Engine, EngineKind::Watch);
    const WatchSnapshot snapshot = watcher_.Snapshot();
    EXPECT_EQ(snapshot.OrdersOf(OrderState::Success), 1);
    EXPECT_EQ(snapshot.LookupsOf(LookupOutcome::Free), 1);
    EXPECT_GE(snapshot.LookupsOf(LookupOutcome::Registered), 2);
    EXPECT_TRUE(snapshot.LoopAlive);
    ASSERT_TRUE(Row("drop.com")->ExpectedDropMs);
    EXPECT_EQ(Row("drop.com")->ExpectedDropDay, UtcDay());
    EXPECT_FALSE(Row("drop.com")->NextLookupMs) << "a won name is looked up no more";

    watcher_.Stop();
    std::string error;
    const auto stored =
        WatchStore::Open(dir_.File(kWatchFileName).string(), error)->Get("drop.com");
    EXPECT_EQ(stored->State, WatchState::Won) << "the state is kept in watch.db";
}

TEST_F(WatcherTest, ANameSomeoneElseRegisteredIsLostWithoutAnOrder) {
    rdap_.Set("taken.com", RdapAnswer::PendingDelete);
    Watch(AllDay("taken.com"));
    Start();
    ASSERT_TRUE(WaitUntil([&] { return StateIs("taken.com", WatchState::Polling); }));
    rdap_.Set("taken.com", RdapAnswer::Registered, "Quick Catcher Ltd");
    ASSERT_TRUE(WaitUntil([&] { return StateIs("taken.com", WatchState::Lost); }));
    EXPECT_EQ(registrar_.RequestCount(), 0u);
    EXPECT_TRUE(journal_.Rows("taken.com").empty());
}

// An order whose reply never came may have bought the name: its target waits for a resolution
// and orders nothing more, while another target goes on polling.
TEST_F(WatcherTest, AnUnclearOrderStopsItsTargetOnly) {
    registrar_.SetReply(FakeReply::Reset());
    rdap_.Set("unclear.com", RdapAnswer::Free);
    rdap_.Set("other.com", RdapAnswer::PendingDelete);
    Watch(AllDay("unclear.com"));
    Watch(AllDay("other.com"));
    Start();
    ASSERT_TRUE(WaitUntil([&] { return StateIs("unclear.com", WatchState::Ambiguous); }));
    const size_t before = rdap_.Lookups("other.com");
    ASSERT_TRUE(WaitUntil([&] { return rdap_.Lookups("other.com") >= before + 3; }));
    EXPECT_EQ(OrdersOf("unclear.com"), 1u);
    EXPECT_EQ(rdap_.Answered("unclear.com", RdapAnswer::Free), 1u)
        << "an ambiguous target is not looked up again";
    const auto rows = journal_.Rows("unclear.com");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].State, OrderState::Ambiguous);
    EXPECT_EQ(watcher_.Snapshot().OrdersOf(OrderState::Ambiguous), 1);
}

TEST_F(WatcherTest, TargetsSharingAnInterfaceKeepItsRateLimit) {
    constexpr auto kWindow = 100ms;
    state_.Limiter.SetWindows({kWindow, 100 * kWindow});
    state_.InterfaceList = {LimitedInterface(registrar_, "a", 1)};
    registrar_.SetReply(FakeReply::Text(kTakenReply)); // every order fails: they go on
    for (const char* domain : {"one.com", "two.com", "three.com"}) {
        rdap_.Set(domain, RdapAnswer::Free);
        Watch(AllDay(domain));
    }
    const auto start = std::chrono::steady_clock::now();
    Start();
    ASSERT_TRUE(registrar_.WaitForRequests(6, 10s));
    watcher_.Stop();
    EXPECT_EQ(FirstTooEarly(ArrivalsOf(registrar_, "/a?"), start, 1, kWindow), "");
    for (const char* domain : {"one.com", "two.com", "three.com"}) {
        EXPECT_GE(OrdersOf(domain), 1u) << domain;
    }
}

TEST_F(WatcherTest, AnExactMomentFiresAtItWithItsRowWrittenAhead) {
    state_.InterfaceList[0].CommonUrl = registrar_.Url("/a?domain=$DOMAIN$&t=$TIMESTAMP_MS$");
    registrar_.SetReply(FakeReply::Text("OK"));
    const int64_t moment = NowMs() + 1500;
    Watch({.Domain = "moment.com", .MomentMs = moment});
    Start();
    ASSERT_TRUE(WaitUntil([&] { return StateIs("moment.com", WatchState::Won); }));
    ASSERT_EQ(registrar_.RequestCount(), 1u);
    EXPECT_EQ(registrar_.Requests()[0].Target, "/a?domain=moment.com&t=" + std::to_string(moment))
        << "the request was made ready for the moment";
    EXPECT_EQ(rdap_.Lookups("moment.com"), 0u) << "it fires whatever a look-up would say";

    std::vector<AttemptLaunched> launches;
    ASSERT_TRUE(WaitUntil([&] {
        launches.clear();
        for (const EngineEvent& event : events_->Events()) {
            if (const auto* launched = std::get_if<AttemptLaunched>(&event)) {
                launches.push_back(*launched);
            }
        }
        return !launches.empty();
    }));
    ASSERT_EQ(launches.size(), 1u);
    ASSERT_TRUE(launches[0].SinceMomentMs);
    EXPECT_GE(*launches[0].SinceMomentMs, 0.0) << "never before the moment (no lead)";
    const auto rows = journal_.Rows("moment.com");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Order.PlannedMs, moment);
    EXPECT_LT(rows[0].CreatedMs, moment) << "the row is written while preparing";
    EXPECT_EQ(rows[0].State, OrderState::Success);
}

// The clock check answers after the target was armed: the local clock is 400 ms behind, so it is
// armed again for the corrected instant, 400 ms earlier by the local clock; the rows of the
// first preparation are not sent.
TEST_F(WatcherTest, AClockStepArmsTheArmedTargetAgain) {
    FakeSntpServer ntp(400ms);
    state_.Settings.Set("ntp_server", ntp.Address());
    state_.Settings.Set("prepare_seconds", "5"); // armed at once, before the check answers
    registrar_.SetReply(FakeReply::Text("OK"));
    const int64_t moment = NowMs() + 2500;
    Watch({.Domain = "stepped.com", .MomentMs = moment});
    Start();
    ASSERT_TRUE(WaitUntil([&] { return StateIs("stepped.com", WatchState::Won); }));
    std::optional<double> since;
    ASSERT_TRUE(WaitUntil([&] {
        for (const EngineEvent& event : events_->Events()) {
            if (const auto* launched = std::get_if<AttemptLaunched>(&event)) {
                since = launched->SinceMomentMs;
            }
        }
        return since.has_value();
    }));
    EXPECT_LE(*since, -350.0) << "fired by the corrected clock";
    EXPECT_NEAR(*watcher_.Snapshot().ClockOffsetMs, 400, 50);
    std::map<OrderState, int> states;
    for (const OrderRow& row : journal_.Rows("stepped.com")) {
        ++states[row.State];
    }
    EXPECT_EQ(states,
              (std::map<OrderState, int>{{OrderState::Success, 1}, {OrderState::NotSent, 1}}));
    EXPECT_EQ(registrar_.RequestCount(), 1u);
}

// At its start the watcher looks up the names whose orders were left unclear (by a process that
// died) before anything else: a name registered to our registrar is won; without an answer it
// stays ambiguous. Neither is ordered again.
TEST_F(WatcherTest, AtAStartUnclearOrdersAreResolvedFirstAndNothingIsOrderedTwice) {
    struct Case {
        RdapAnswer Answer;
        WatchState Expected;
    };
    state_.InterfaceList[0].Options.RegistrarName = "Our Registrar";
    for (const Case& c : {Case{RdapAnswer::Registered, WatchState::Won},
                          Case{RdapAnswer::Broken, WatchState::Ambiguous}}) {
        const std::string domain = c.Answer == RdapAnswer::Broken ? "silent.com" : "ours.com";
        SCOPED_TRACE(domain);
        int64_t id = 0;
        ASSERT_TRUE(
            journal_.Store()
                .WriteOpen({.Domain = domain, .Interface = "a", .Engine = EngineKind::Watch}, id)
                .Ok());
        ASSERT_TRUE(journal_.Store().SetOutcome(id, {.State = OrderState::Ambiguous}).Ok());
        rdap_.Set(domain, c.Answer, "Our Registrar");
        Watch(AllDay(domain));
    }
    Start();
    ASSERT_TRUE(WaitUntil([&] { return StateIs("ours.com", WatchState::Won); }));
    ASSERT_TRUE(WaitUntil([&] { return StateIs("silent.com", WatchState::Ambiguous); }));
    EXPECT_EQ(registrar_.RequestCount(), 0u);
    EXPECT_EQ(journal_.Rows("ours.com")[0].Resolution, OrderResolution::Won);
}

TEST_F(WatcherTest, ChangesOfAnotherProcessShowAndOneOwnerAtATime) {
    Start();
    EXPECT_FALSE(WatcherOwnedElsewhere(dir_.Path().string())) << "this process owns it";
    Watcher second(state_);
    std::string error;
    EXPECT_EQ(second.Start(error), WatcherStart::OwnedElsewhere);

    rdap_.Set("late.com", RdapAnswer::PendingDelete);
    Watch(AllDay("late.com"));
    ASSERT_TRUE(WaitUntil([&] { return Row("late.com").has_value(); }));
    ASSERT_TRUE(WaitUntil([&] { return rdap_.Lookups("late.com") >= 1; }));
    auto store = WatchStore::Open(dir_.File(kWatchFileName).string(), error);
    ASSERT_TRUE(store->Remove("late.com", NowMs()));
    ASSERT_TRUE(WaitUntil([&] { return !Row("late.com").has_value(); }));
    const size_t looked = rdap_.Lookups("late.com");
    watcher_.Stop();
    EXPECT_LE(rdap_.Lookups("late.com"), looked + 1) << "a removed name is looked up no more";
    EXPECT_EQ(store->Get("late.com")->State, WatchState::Removed);
    EXPECT_FALSE(watcher_.Snapshot().LoopAlive);
}

} // namespace
