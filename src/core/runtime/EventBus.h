// The one port through which the engines report: Emit() queues an event and returns at once.
// Each sink has a delivery of its own: its own queue, and a thread that hands the queue to it in
// order. A consumer that is slow or stuck (a stdout nobody reads, a slow disk) delays nobody
// else, neither an engine nor another consumer. Each queue is bounded: what does not fit is
// dropped and counted.
#pragma once
#include "core/runtime/EngineEvents.h"

#include <atomic>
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
    // Events waiting for delivery to one sink at most; more are dropped (see Dropped()).
    static constexpr size_t kQueueLimit = 65'536;

    EventBus() = default;
    // Stops taking events and waits for the deliveries under way to end.
    ~EventBus();
    EventBus(const EventBus&) = delete;
    EventBus& operator=(const EventBus&) = delete;

    // A removed sink gets no event it has not been handed yet; a delivery already under way may
    // still reach it (the bus holds its own reference meanwhile).
    void AddSink(std::shared_ptr<EventSink> sink);
    void RemoveSink(const std::shared_ptr<EventSink>& sink);

    // From any thread; never waits for a consumer. Without a sink the event goes nowhere.
    void Emit(EngineEvent event);

    // Waits until every event emitted so far has reached every sink (never from a sink).
    void WaitDelivered();

    // A number for a new run, unique for the life of the bus (1 for the first).
    uint64_t NewRun();

    // Events dropped by full queues, over every sink.
    uint64_t Dropped() const;

private:
    using Events = std::deque<std::shared_ptr<const EngineEvent>>;
    struct Delivery {
        std::shared_ptr<EventSink> Sink;
        Events Queue;
        // The delivery's thread takes the whole queue at once, so that it does not contend with
        // the emitters for every event; what it took and has not handed over yet still counts
        // against the limit.
        std::atomic<size_t> Taken = 0;
        bool Running = false;              // a thread is handing the queue to the sink
        std::atomic<bool> Removed = false; // the sink gets nothing more
    };

    void Deliver(const std::shared_ptr<Delivery>& delivery);

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::vector<std::shared_ptr<Delivery>> deliveries_;
    int running_ = 0; // delivery threads live, of sinks present or removed
    bool closed_ = false;
    uint64_t dropped_ = 0;
    std::atomic<uint64_t> lastRun_{0}; // no lock: a run at a moment takes its number at once
};

// Wall clock in milliseconds since the Unix epoch, and the monotonic clock in nanoseconds, as
// the events carry them.
int64_t WallClockMs();
int64_t MonotonicNs();

} // namespace regsniper
