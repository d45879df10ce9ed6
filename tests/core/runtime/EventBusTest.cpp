/*
 * Checks that the bus queues events for each sink apart, so that a slow sink loses or delays only
 * its own. The recorders stand in for sinks and can be held in the middle of a delivery. Delivery
 * runs on other threads, so each test waits for a state before it counts.
 */
#include "core/runtime/EventBus.h"

#include "core/runtime/ThreadRegistry.h"
#include "support/EventRecorder.h"
#include "support/FreshThreads.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <thread>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

// Only the run number differs between events, which lets a test tell them apart.
RunEnded Ended(uint64_t run) {
    return RunEnded{run, EngineKind::Snipe, 1, RunEndReason::Stopped, {}, 0};
}

class EventBusTest : public FreshThreadsTest {};

TEST_F(EventBusTest, AStuckConsumerCostsAFullQueueNotMemoryOrTime) {
    EventBus bus;
    auto stuck = std::make_shared<EventRecorder>();
    stuck->Hold();
    bus.AddSink(stuck);
    bus.Emit(Ended(0));
    // Event 0 has to be out of the queue and in the sink's hands first; otherwise it would take up
    // a place and the count of drops would be 11.
    ASSERT_TRUE(WaitUntil([&] { return stuck->Holding(); }));
    for (uint64_t run = 1; run <= EventBus::kQueueLimit + 10; ++run) {
        bus.Emit(Ended(run));
    }
    EXPECT_EQ(bus.Dropped(), 10u);
    stuck->Release();
    ASSERT_TRUE(stuck->WaitForEnd(10s));
    ASSERT_TRUE(WaitUntil([] { return Threads().Live() == 0; }));
    const auto events = stuck->Events();
    // Event 0 plus a full queue. The numbers run from 0 to the limit without a gap, so the ten
    // dropped were the newest.
    ASSERT_EQ(events.size(), EventBus::kQueueLimit + 1);
    for (size_t i = 0; i < events.size(); ++i) {
        ASSERT_EQ(std::get<RunEnded>(events[i]).Run, i) << "in the order emitted";
    }
}

TEST_F(EventBusTest, AStuckConsumerHoldsBackNoOtherConsumer) {
    EventBus bus;
    auto stuck = std::make_shared<EventRecorder>();
    auto other = std::make_shared<EventRecorder>();
    stuck->Hold();
    bus.AddSink(stuck);
    bus.AddSink(other);
    for (uint64_t run = 1; run <= 100; ++run) {
        bus.Emit(Ended(run));
    }
    ASSERT_TRUE(WaitUntil([&] { return other->Events().size() == 100u; }))
        << "the other sink gets every event while the first is stuck on its first";
    ASSERT_TRUE(WaitUntil([&] { return stuck->Holding(); }));
    EXPECT_TRUE(stuck->Events().empty());
    stuck->Release();
    bus.WaitDelivered();
    EXPECT_EQ(stuck->Events().size(), 100u);
}

TEST_F(EventBusTest, EventsFromManyThreadsReachEverySinkAndARemovedSinkNoMore) {
    EventBus bus;
    auto first = std::make_shared<EventRecorder>();
    auto second = std::make_shared<EventRecorder>();
    bus.AddSink(first);
    bus.AddSink(second);
    std::vector<std::thread> emitters;
    for (int t = 0; t < 4; ++t) {
        emitters.emplace_back([&bus] {
            for (int i = 0; i < 100; ++i) {
                bus.Emit(Ended(bus.NewRun()));
            }
        });
    }
    for (auto& emitter : emitters) {
        emitter.join();
    }
    // The emitters are plain threads and already joined; what the registry still counts is the
    // delivery.
    ASSERT_TRUE(WaitUntil([] { return Threads().Live() == 0; }));
    EXPECT_EQ(first->Events().size(), 400u);
    EXPECT_EQ(second->Events().size(), 400u);
    bus.RemoveSink(first);
    bus.Emit(Ended(0));
    ASSERT_TRUE(WaitUntil([&] { return second->Events().size() == 401u; }));
    EXPECT_EQ(first->Events().size(), 400u);
}

} // namespace
