// The one port through which the engines report: Emit() queues an event and returns at once;
// one dispatcher thread delivers the queue to every sink in order. A consumer that is slow or
// stuck delays only the other consumers, never an engine, and the queue is bounded: what does
// not fit is dropped and counted.
#pragma once
#include "core/runtime/EngineEvents.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace regsniper {

class EventBus {
public:
    // Events waiting for delivery at most; more are dropped (see Dropped()).
    static constexpr size_t kQueueLimit = 65'536;

    EventBus() = default;
    // Stops taking events and waits for the delivery under way to end.
    ~EventBus();
    EventBus(const EventBus&) = delete;
    EventBus& operator=(const EventBus&) = delete;

    // A removed sink gets no event queued after its removal; a delivery already under way may
    // still reach it (the bus holds its own reference meanwhile).
    void AddSink(std::shared_ptr<EventSink> sink);
    void RemoveSink(const std::shared_ptr<EventSink>& sink);

    // From any thread; never waits for a consumer. Without a sink the event goes nowhere.
    void Emit(EngineEvent event);

    // Waits until every event emitted so far has reached the sinks (never from a sink).
    void WaitDelivered();

    // A number for a new run, unique for the life of the bus (1 for the first).
    uint64_t NewRun();

    uint64_t Dropped() const;

private:
    void Deliver();

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::vector<std::shared_ptr<EventSink>> sinks_;
    std::deque<EngineEvent> queue_;
    bool delivering_ = false; // a dispatcher thread is running
    bool closed_ = false;
    uint64_t dropped_ = 0;
    uint64_t lastRun_ = 0;
};

// Wall clock in milliseconds since the Unix epoch, and the monotonic clock in nanoseconds, as
// the events carry them.
int64_t WallClockMs();
int64_t MonotonicNs();

} // namespace regsniper
