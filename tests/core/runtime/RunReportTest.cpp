// A run's events held back (as a scheduled moment's burst holds them): none reaches the bus
// before the release, all of them do after it, in the order told, and an event told from another
// thread while they go out comes after them.
#include "core/runtime/RunReport.h"

#include "core/runtime/ThreadRegistry.h"
#include "support/EventRecorder.h"
#include "support/FreshThreads.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace regsniper;
using namespace regsniper::test;

namespace {

class RunReportTest : public FreshThreadsTest {
protected:
    RunReportTest() { bus_.AddSink(events_); }

    // The attempt numbers of the events recorded, in their order (0 for any other event).
    std::vector<int64_t> Attempts() const {
        std::vector<int64_t> attempts;
        for (const EngineEvent& event : events_->Events()) {
            const auto* launched = std::get_if<AttemptLaunched>(&event);
            attempts.push_back(launched != nullptr ? launched->Attempt : 0);
        }
        return attempts;
    }

    EventBus bus_;
    std::shared_ptr<EventRecorder> events_ = std::make_shared<EventRecorder>();
};

TEST_F(RunReportTest, HeldEventsGoOutOnTheReleaseInTheirOrder) {
    RunReport report(bus_, EngineKind::Snipe, 1);
    report.HoldEvents(4);
    report.Started("a.com", 1, {"i"});
    report.Launched("a.com", "i");
    report.Launched("a.com", "i");
    bus_.WaitDelivered();
    EXPECT_TRUE(events_->Events().empty());
    report.ReleaseEvents();
    report.Launched("a.com", "i"); // after the release: at once
    bus_.WaitDelivered();
    EXPECT_EQ(Attempts(), (std::vector<int64_t>{0, 1, 2, 3}));
    EXPECT_TRUE(std::holds_alternative<RunStarted>(events_->Events().at(0)));
}

TEST_F(RunReportTest, AnEventToldDuringTheReleaseFollowsTheHeldOnes) {
    RunReport report(bus_, EngineKind::Snipe, 1);
    constexpr int kHeld = 2000;
    report.HoldEvents(kHeld);
    for (int i = 0; i < kHeld; ++i) {
        report.Launched("a.com", "i");
    }
    std::atomic<bool> go{false};
    std::thread other([&] {
        while (!go) {
        }
        for (int i = 0; i < 100; ++i) {
            report.Launched("a.com", "other");
        }
    });
    go = true;
    report.ReleaseEvents();
    other.join();
    bus_.WaitDelivered();
    const std::vector<int64_t> attempts = Attempts();
    ASSERT_EQ(attempts.size(), static_cast<size_t>(kHeld + 100));
    for (int i = 0; i < kHeld; ++i) {
        ASSERT_EQ(attempts[static_cast<size_t>(i)], i + 1) << "a held event out of its place";
    }
}

} // namespace
