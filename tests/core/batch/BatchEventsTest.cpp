// The events of batch runs against the fake registrar, on a bare state: the sequence each way
// of ending gives.
#include "LaunchSteps.h"
#include "core/app/AppState.h"
#include "core/batch/BatchEngine.h"
#include "core/runtime/ThreadRegistry.h"
#include "support/EventRecorder.h"
#include "support/FakeRegistrar.h"
#include "support/FreshThreads.h"
#include "support/TestJournal.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

class BatchEventsTest : public FreshThreadsTest {
protected:
    BatchEventsTest() {
        state.Batch.LaunchGap = 0ms;
        state.BatchInterval = 300; // one worker's attempts end long before the next launch
        state.Events.AddSink(events);
    }
    ~BatchEventsTest() override {
        StopBatch(state);
        WaitForBatchThreads(state);
        events->Release();
    }

    // The interfaces share the markers "OK" and "taken", so the registrar's reply alone decides a
    // verdict. Names keep their order, which is the order a worker tries them in: with x and y,
    // attempt 1 goes to x and attempt 2 to y.
    void AddInterfaces(const std::vector<const char*>& names) {
        std::lock_guard lock(state.InterfacesLock);
        for (const char* name : names) {
            ApiInfo api;
            api.InterFaceName = name;
            api.CommonUrl = registrar.Url(std::string("/") + name + "?domain=$DOMAIN$");
            api.SuccessValue = "OK";
            api.FailureValue = "taken";
            state.InterfaceList.push_back(api);
        }
    }

    FakeRegistrar registrar;
    ScopedMessageRecorder messages{kBoxHold};
    AppState state;
    TestJournal journal{state};
    std::shared_ptr<EventRecorder> events = std::make_shared<EventRecorder>();
};

TEST_F(BatchEventsTest, PassesDoneAndRefusals) {
    struct Case {
        const char* Name;
        std::vector<const char*> Interfaces;
        std::vector<const char*> Domains;
        const char* SuccessTarget; // the request that gets "OK"
        std::vector<std::string> Expected;
    };
    const std::vector<Case> cases = {
        {"two passes",
         {"x", "y"},
         {"a.com"},
         "",
         {"started", "launched 1", "finished 1 failure", "launched 2", "finished 2 failure",
          "launched 3", "finished 3 failure", "launched 4", "finished 4 failure",
          "ended passes_done"}},
        {"a caught domain is not tried again",
         {"x", "y"},
         {"a.com"},
         "/y?domain=a.com",
         {"started", "launched 1", "finished 1 failure", "launched 2", "finished 2 success",
          "ended passes_done"}},
        {"no interface", {}, {"a.com"}, "", {"ended refused 没有接口"}},
        {"no domain", {"x"}, {}, "", {"ended refused 域名"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        {
            std::lock_guard lock(state.InterfacesLock);
            state.InterfaceList.clear();
        }
        AddInterfaces(c.Interfaces);
        while (state.PendingDomains.Size() != 0) {
            state.PendingDomains.RemoveAt(0);
        }
        for (const char* domain : c.Domains) {
            state.PendingDomains.Append({.Domain = domain});
        }
        const std::string success = c.SuccessTarget;
        registrar.SetScript([success](const RecordedRequest& r, size_t) {
            return FakeReply::Text(r.Target == success ? "OK" : "taken");
        });
        events = std::make_shared<EventRecorder>();
        state.Events.AddSink(events);
        // A launch once the worker before it has finished: the order of the lines is then the
        // engine's, whatever the machine's speed.
        LaunchSteps steps(state);
        StartBatch(state, 2);
        ASSERT_TRUE(steps.RunOneAtATime());
        ASSERT_TRUE(events->WaitForEnd(10s));
        ASSERT_TRUE(WaitForBatchThreads(state));
        EXPECT_EQ(events->Lines(), c.Expected);
        const auto ended = std::get<RunEnded>(events->Events().back());
        EXPECT_EQ(ended.Engine, EngineKind::Batch);
        EXPECT_EQ(ended.Task, 0);
        state.Events.RemoveSink(events);
    }
}

TEST_F(BatchEventsTest, AStopEndsTheRunOnceItsWorkersAreDone) {
    // The slow reply keeps attempt 1 in flight when the stop comes, well before the 300 ms
    // interval would launch b.com.
    registrar.SetReply(FakeReply::Text("taken").WithDelay(200ms));
    AddInterfaces({"x", "y"});
    state.PendingDomains.Append({.Domain = "a.com"});
    state.PendingDomains.Append({.Domain = "b.com"});
    StartBatch(state, 5);
    ASSERT_TRUE(registrar.WaitForRequests(1, 10s));
    StopBatch(state);
    ASSERT_TRUE(events->WaitForEnd(10s));
    // A copy of the events, kept in a local because the reference to the first one below points
    // into it.
    const auto all = events->Events();
    const auto& started = std::get<RunStarted>(all.front());
    EXPECT_EQ(started.Engine, EngineKind::Batch);
    EXPECT_EQ(started.DomainCount, 2);
    EXPECT_EQ(started.Interfaces, (std::vector<std::string>{"x", "y"}));
    // The end has to be the last event. The worker still takes a.com through y after the stop, so
    // "finished 2 failure" comes before "ended stopped 退出".
    EXPECT_EQ(EventRecorder::Line(all.back()), "ended stopped 退出");
    const auto lines = events->Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "finished 2 failure"), 1)
        << "the running worker finished its interfaces before the end";
}

// A progress line reads where each launch stands: the pass of its limit and the domain's row of
// the list's length; the attempts of one worker share its place.
TEST_F(BatchEventsTest, LaunchesTellTheirPassAndRow) {
    // With the gap at 0 as well, nothing spaces the launches, so workers of different domains run
    // side by side.
    state.BatchInterval = 0;
    registrar.SetReply(FakeReply::Text("taken"));
    AddInterfaces({"x", "y"});
    state.PendingDomains.Append({.Domain = "a.com"});
    state.PendingDomains.Append({.Domain = "b.com"});
    StartBatch(state, 2);
    ASSERT_TRUE(events->WaitForEnd(10s));
    ASSERT_TRUE(WaitForBatchThreads(state));
    const auto all = events->Events();
    EXPECT_EQ(std::get<RunStarted>(all.front()).Passes, 2);
    // Two passes, two domains and two interfaces make eight launches. "b.com 1/2/2" reads pass 1,
    // row 2 of 2; rows count from 1 here, unlike the rows of the cells. Each place appears twice,
    // once for each interface its worker tries.
    std::vector<std::string> places;
    for (const EngineEvent& event : all) {
        // Gives null for the other kinds of event, which are passed over.
        if (const auto* launched = std::get_if<AttemptLaunched>(&event)) {
            places.push_back(launched->Domain + " " + std::to_string(launched->Place.Pass) + "/" +
                             std::to_string(launched->Place.Row) + "/" +
                             std::to_string(launched->Place.Rows));
        }
    }
    std::sort(places.begin(), places.end()); // workers of a pass may overlap
    EXPECT_EQ(places, (std::vector<std::string>{"a.com 1/1/2", "a.com 1/1/2", "a.com 2/1/2",
                                                "a.com 2/1/2", "b.com 1/2/2", "b.com 1/2/2",
                                                "b.com 2/2/2", "b.com 2/2/2"}));
}

} // namespace
