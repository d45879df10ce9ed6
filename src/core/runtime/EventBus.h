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

    // Events kept for reuse at most, once handed over (about 1 MB).
    static constexpr size_t kSpareSlots = 4096;

private:
    // An event on its way, shared by the queues of the sinks. Once every delivery has handed it
    // over it goes back to the bus for the next one, so that a running bus emits without
    // allocating (and frees nothing on another thread than the one that allocated it).
    struct Slot {
        EngineEvent Event;
        size_t Pending = 0; // deliveries still to hand it over; under mutex_
    };
    using Slots = std::vector<Slot*>;
    struct Delivery {
        std::shared_ptr<EventSink> Sink;
        Slots Queue;
        Slots Spare; // the room of the thread's last batch, the queue after the next
        // The delivery's thread takes the whole queue at once, so that it does not contend with
        // the emitters for every event; what it took and has not handed over yet still counts
        // against the limit.
        std::atomic<size_t> Taken = 0;
        bool Running = false;              // a thread is handing the queue to the sink
        std::atomic<bool> Removed = false; // the sink gets nothing more
    };

    void Deliver(const std::shared_ptr<Delivery>& delivery);
    // Under mutex_: `slots` are done with for one delivery; those no delivery needs any more are
    // kept for reuse (or freed beyond kSpareSlots).
    void Done(const Slots& slots);
    // Under mutex_: the queue of a sink that gets nothing more.
    void Drop(Delivery& delivery);

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::vector<std::shared_ptr<Delivery>> deliveries_;
    int running_ = 0; // delivery threads live, of sinks present or removed
    bool closed_ = false;
    uint64_t dropped_ = 0;
    std::vector<Slot*> spares_;
    std::atomic<uint64_t> lastRun_{0}; // no lock: a run at a moment takes its number at once
};

// Wall clock in milliseconds since the Unix epoch, and the monotonic clock in nanoseconds, as
// the events carry them.
int64_t WallClockMs();
int64_t MonotonicNs();

} // namespace regsniper
