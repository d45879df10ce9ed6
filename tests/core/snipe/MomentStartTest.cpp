// A task started by the scheduled start at its moment: requests made ready before it (and again
// when the domain changed since), the burst in its order, and each launch told relative to the
// moment.
#include "SnipeFixture.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/snipe/DropMoment.h"
#include "core/snipe/ScheduledStart.h"
#include "support/EventRecorder.h"
#include "support/FakeRegistrar.h"
#include "support/FirstByteServer.h"
#include "support/LocalClockWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

constexpr LocalTime kMoment{2026, 5, 20, 10, 30, 0};

// The wall clock the timer sees, set by the test while the timer thread reads it.
class StandingClock {
public:
    LocalTime Look() const {
        std::lock_guard lock(mutex_);
        return now_;
    }
    void Set(LocalTime now) {
        std::lock_guard lock(mutex_);
        now_ = now;
    }

private:
    mutable std::mutex mutex_;
    LocalTime now_;
};

class MomentStartTest : public SnipeFixture {
protected:
    MomentStartTest() {
        registrar_.SetReply(FakeReply::Text("busy"));
        FollowLocalClock(State().Snipe);
        State().Snipe.LocalClock = [clock = clock_] { return clock->Look(); };
        State().Events.AddSink(events_);
    }
    ~MomentStartTest() override { State().Events.RemoveSink(events_); }

    ApiInfo Api(const std::string& name) {
        ApiInfo api;
        api.InterFaceName = name;
        api.CommonUrl = registrar_.Url("/" + name + "?d=$DOMAIN$&t=$TIMESTAMP_MS$");
        api.SuccessValue = "OK";
        return api;
    }
    // An interface of `server`; `warm` asks for its connection to be held for the moment.
    static ApiInfo ServerApi(const FirstByteServer& server, const std::string& name, bool warm) {
        ApiInfo api;
        api.InterFaceName = name;
        api.CommonUrl = server.Url() + "?i=" + name + "&d=$DOMAIN$";
        api.SuccessValue = "never";
        api.Options.WarmConnection = warm;
        return api;
    }
    void SetClock(LocalTime now) { clock_->Set(now); }
    // Moves the clock to the preparation (prepare_seconds, 3, before the moment) and waits for it.
    void Prepare() {
        SetClock({2026, 5, 20, 10, 29, 57});
        ASSERT_TRUE(WaitUntil(
            [&] { return ArmedSchedule(State()).value_or(ArmedScheduleView{}).Prepared; }, 10s));
    }
    // Arms task 1 alone (task 2 has nothing to start) for kMoment, ten seconds ahead.
    void Arm() {
        SetClock({2026, 5, 20, 10, 29, 50});
        ASSERT_EQ(PressScheduleButton(State(), {"05", "20", "10", "30", "00"}), kDisarmCaption);
    }
    std::vector<AttemptLaunched> Launches() const {
        std::vector<AttemptLaunched> launches;
        for (const EngineEvent& event : events_->Events()) {
            if (const auto* launched = std::get_if<AttemptLaunched>(&event)) {
                launches.push_back(*launched);
            }
        }
        return launches;
    }
    static int64_t MomentMs() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   ToRealTime({kMoment, 0}).time_since_epoch())
            .count();
    }

    FakeRegistrar registrar_;
    std::shared_ptr<EventRecorder> events_ = std::make_shared<EventRecorder>();
    std::shared_ptr<StandingClock> clock_ = std::make_shared<StandingClock>();
};

TEST_F(MomentStartTest, ADomainChangedAfterThePreparationIsTheOneSent) {
    GiveTask(1, "old.com", {Api("a")}, 1000);
    State().Snipe.AttemptLimit = 1;
    Arm();
    SetClock({2026, 5, 20, 10, 29, 57}); // prepare_seconds (3) before the moment
    ASSERT_TRUE(WaitUntil(
        [&] { return ArmedSchedule(State()).value_or(ArmedScheduleView{}).Prepared; }, 10s));
    GiveTask(1, "new.com", {Api("a")}, 1000);
    SetClock(kMoment);
    ASSERT_TRUE(registrar_.WaitForRequests(1, 10s));
    EXPECT_EQ(registrar_.Requests().at(0).Target, "/a?d=new.com&t=" + std::to_string(MomentMs()))
        << "prepared again, with the moment's timestamp";
    ASSERT_TRUE(events_->WaitForEnd(10s));
}

TEST_F(MomentStartTest, TheBurstFiresEachInterfaceItsTimesSpacedThenThePaceFollows) {
    State().Settings.Set("burst_count", "3");
    State().Settings.Set("burst_spacing_ms", "20");
    GiveTask(1, "b.com", {Api("a"), Api("b")}, 0); // the pace: one launch gap
    State().Snipe.AttemptLimit = 7;
    Arm();
    SetClock(kMoment);
    ASSERT_TRUE(WaitUntil([&] { return Launches().size() >= 2; }, 10s));
    // The simulated clock stands at the moment: the next attempts wait for it to move on.
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(Launches().size(), 2u);
    SetClock({2026, 5, 20, 10, 30, 1});
    // Task 2 (no domain) ends refused at once; task 1 ends at its attempt limit.
    ASSERT_TRUE(WaitUntil([&] { return Launches().size() >= 7; }, 10s));
    ASSERT_TRUE(WaitUntil([] { return Threads().Live() == 0; }, 10s));

    const std::vector<AttemptLaunched> launches = Launches();
    ASSERT_EQ(launches.size(), 7u);
    std::vector<std::string> order;
    for (const auto& launch : launches) {
        order.push_back(launch.Interface);
        EXPECT_TRUE(launch.SinceMomentMs.has_value());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a", "b", "a", "b", "a"}));
    ASSERT_TRUE(registrar_.WaitForRequests(7, 10s));
    std::vector<std::string> targets;
    for (const auto& request : registrar_.Requests()) {
        targets.push_back(request.Target);
    }
    std::sort(targets.begin(), targets.end());
    const auto at = [](const char* name, int64_t ms) {
        return std::string("/") + name + "?d=b.com&t=" + std::to_string(ms);
    };
    const int64_t t = MomentMs();
    std::vector<std::string> burst = {at("a", t),      at("b", t),      at("a", t + 20),
                                      at("b", t + 20), at("a", t + 40), at("b", t + 40)};
    for (const auto& target : burst) {
        EXPECT_EQ(std::count(targets.begin(), targets.end(), target), 1) << target;
    }
    EXPECT_EQ(std::count_if(targets.begin(), targets.end(),
                            [&](const std::string& s) { return s.starts_with("/a?"); }),
              4)
        << "the task's own pace after the burst, from the first interface";
}

// Nothing but the burst's requests runs at the moment: the run's events wait until the burst's
// last attempt is handed over (here its last round waits for the clock, 2 ms on, too close to
// tell anything in between), and the other task's refusal waits for those events.
TEST_F(MomentStartTest, TheBurstsEventsAndTheOtherTasksRefusalFollowItsSends) {
    State().Settings.Set("burst_count", "2");
    State().Settings.Set("burst_spacing_ms", "2");
    GiveTask(1, "b.com", {Api("a"), Api("b")}, 60000);
    State().Snipe.AttemptLimit = 4;
    Arm();
    SetClock(kMoment);
    ASSERT_TRUE(registrar_.WaitForRequests(2, 10s));
    EXPECT_TRUE(events_->Events().empty()) << "told before the burst was handed over";
    SetClock({2026, 5, 20, 10, 30, 1});
    ASSERT_TRUE(WaitUntil([] { return Threads().Live() == 0; }, 10s));
    std::vector<std::string> told;
    for (const EngineEvent& event : events_->Events()) {
        if (std::holds_alternative<AttemptLaunched>(event)) {
            told.push_back("launch");
        } else if (const auto* ended = std::get_if<RunEnded>(&event)) {
            told.push_back("end of task " + std::to_string(ended->Task));
        } else if (std::holds_alternative<RunStarted>(event)) {
            told.push_back("start");
        }
    }
    ASSERT_GE(told.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(told.begin(), told.begin() + 5),
              (std::vector<std::string>{"start", "launch", "launch", "launch", "launch"}));
    EXPECT_EQ(std::count(told.begin(), told.end(), "end of task 2"), 1);
    EXPECT_GT(std::find(told.begin(), told.end(), "end of task 2") - told.begin(), 4)
        << "the refusal of task 2 came before task 1's burst was out";
}

// moment_spacing_ms spaces the interfaces of the moment instead of firing them all at once; each
// request carries the instant of its own launch.
TEST_F(MomentStartTest, TheMomentsInterfacesGoOutAtTheirSpacing) {
    State().Settings.Set("moment_spacing_ms", "600");
    GiveTask(1, "b.com", {Api("a"), Api("b"), Api("c")}, 60000);
    State().Snipe.AttemptLimit = 3;
    Arm();
    SetClock(kMoment);
    ASSERT_TRUE(WaitUntil([&] { return !Launches().empty(); }, 10s));
    SetClock({2026, 5, 20, 10, 30, 1}); // b's turn has come, c's not yet
    ASSERT_TRUE(WaitUntil([&] { return Launches().size() == 2; }, 10s));
    SetClock({2026, 5, 20, 10, 30, 2});
    ASSERT_TRUE(WaitUntil([&] { return Launches().size() == 3; }, 10s));
    ASSERT_TRUE(registrar_.WaitForRequests(3, 10s));
    std::vector<std::string> targets;
    for (const auto& request : registrar_.Requests()) {
        targets.push_back(request.Target);
    }
    std::sort(targets.begin(), targets.end());
    const int64_t t = MomentMs();
    EXPECT_EQ(targets, (std::vector<std::string>{"/a?d=b.com&t=" + std::to_string(t),
                                                 "/b?d=b.com&t=" + std::to_string(t + 600),
                                                 "/c?d=b.com&t=" + std::to_string(t + 1200)}));
}

TEST_F(MomentStartTest, ALaunchIsLoggedRelativeToTheMoment) {
    auto task1 = WatchTask(1);
    GiveTask(1, "log.com", {Api("a")}, 1000);
    State().Snipe.AttemptLimit = 1;
    Arm();
    SetClock(kMoment);
    ASSERT_TRUE(WaitUntil([] { return Threads().Live() == 0; }, 10s));
    const auto launches = Launches();
    ASSERT_EQ(launches.size(), 1u);
    // The simulated moment lies in the real past: the launch is long after it.
    EXPECT_GT(*launches[0].SinceMomentMs, 0.0);
    EXPECT_NE(task1.Log->Texts().back().find("定时偏移:+"), std::string::npos);
}

// The warm interface's connection is opened during the preparation and its request is written
// on it at the moment; the interface without the option connects only then, on its own.
TEST_F(MomentStartTest, AWarmInterfaceSendsOnTheConnectionOpenedDuringPreparation) {
    FirstByteServer server(true);
    GiveTask(1, "warm.com", {ServerApi(server, "w", true), ServerApi(server, "c", false)}, 1000);
    State().Snipe.AttemptLimit = 2;
    Arm();
    Prepare();
    ASSERT_TRUE(WaitUntil([&] { return server.Counts().Accepted == 1; }, 10s));
    SetClock(kMoment);
    ASSERT_EQ(server.TakeArrivals(2, 10s).size(), 2u);
    ASSERT_TRUE(WaitUntil([] { return Threads().Live() == 0; }, 10s));
    EXPECT_EQ(server.Counts().Accepted, 2u) << "the held one, and the cold interface's own";
    // The server notices the closes on its own time.
    EXPECT_TRUE(WaitUntil([&] { return server.Counts().Open == 0u; })) << server.Counts().Open;
}

TEST_F(MomentStartTest, AHeldConnectionTheServerDroppedFallsBackAndTheRequestArrivesOnce) {
    FirstByteServer server(false);
    GiveTask(1, "drop.com", {ServerApi(server, "w", true)}, 1000);
    State().Snipe.AttemptLimit = 1;
    Arm();
    Prepare();
    ASSERT_TRUE(WaitUntil([&] { return server.Counts().Accepted == 1; }, 10s));
    server.DropIdle();
    SetClock(kMoment);
    ASSERT_TRUE(WaitUntil([] { return Threads().Live() == 0; }, 10s));
    EXPECT_EQ(server.TakeArrivals(1, 10s).size(), 1u);
    EXPECT_GE(server.Counts().Accepted, 2u);
}

TEST_F(MomentStartTest, ADisarmBeforeTheMomentSendsNothingAndClosesTheHeldConnections) {
    FirstByteServer server(true);
    GiveTask(1, "off.com", {ServerApi(server, "w", true), ServerApi(server, "v", true)}, 1000);
    Arm();
    Prepare();
    ASSERT_TRUE(WaitUntil([&] { return server.Counts().Accepted == 2; }, 10s));
    EXPECT_EQ(PressScheduleButton(State(), {}), kArmCaption);
    ASSERT_TRUE(WaitUntil([] { return Threads().Live() == 0; }, 10s));
    EXPECT_TRUE(WaitUntil([&] { return server.Counts().Open == 0; }, 10s));
    SetClock(kMoment);
    EXPECT_TRUE(server.TakeArrivals(0, 0s).empty());
    EXPECT_TRUE(Launches().empty());
}

} // namespace
