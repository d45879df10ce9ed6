#include "core/runtime/EventBus.h"

#include "core/runtime/ThreadRegistry.h"

#include <algorithm>
#include <chrono>

namespace regsniper {

EventBus::~EventBus() {
    std::unique_lock lock(mutex_);
    closed_ = true;
    for (const auto& delivery : deliveries_) {
        Drop(*delivery);
    }
    idle_.wait(lock, [&] { return running_ == 0; });
    // Every event has come back: no queue holds one and no delivery runs.
    for (Slot* slot : spares_) {
        delete slot;
    }
}

void EventBus::Done(const Slots& slots) {
    for (Slot* slot : slots) {
        if (--slot->Pending != 0) {
            continue;
        }
        if (spares_.size() < kSpareSlots) {
            spares_.push_back(slot);
        } else {
            delete slot;
        }
    }
}

void EventBus::Drop(Delivery& delivery) {
    // Its thread, if any, ends after the event it is handing over.
    delivery.Removed = true;
    Done(delivery.Queue);
    delivery.Queue.clear();
}

void EventBus::AddSink(std::shared_ptr<EventSink> sink) {
    std::lock_guard lock(mutex_);
    auto delivery = std::make_shared<Delivery>();
    delivery->Sink = std::move(sink);
    deliveries_.push_back(std::move(delivery));
}

void EventBus::RemoveSink(const std::shared_ptr<EventSink>& sink) {
    std::lock_guard lock(mutex_);
    const auto removed = std::find_if(deliveries_.begin(), deliveries_.end(),
                                      [&](const auto& delivery) { return delivery->Sink == sink; });
    if (removed != deliveries_.end()) {
        Drop(**removed);
        deliveries_.erase(removed);
    }
}

void EventBus::Emit(EngineEvent event) {
    // Deliveries whose thread is to start: started outside the lock, so that neither another
    // emitter nor a delivery handing over its queue waits for a thread to be made.
    std::vector<std::shared_ptr<Delivery>> idle;
    {
        std::lock_guard lock(mutex_);
        if (closed_ || deliveries_.empty()) {
            return;
        }
        Slot* slot = nullptr;
        if (spares_.empty()) {
            slot = new Slot;
        } else {
            slot = spares_.back();
            spares_.pop_back();
        }
        slot->Event = std::move(event);
        for (const auto& delivery : deliveries_) {
            if (delivery->Queue.size() + delivery->Taken >= kQueueLimit) {
                ++dropped_;
                continue;
            }
            delivery->Queue.push_back(slot);
            ++slot->Pending;
            if (!delivery->Running) {
                delivery->Running = true;
                ++running_;
                idle.push_back(delivery);
            }
        }
        if (slot->Pending == 0) {
            spares_.push_back(slot); // every queue was full
        }
    }
    for (const auto& delivery : idle) {
        // A delivery's thread lives only while it has something to hand over, so an idle
        // program has no thread of it. It may start while the program is stopping: the ending
        // engine threads still report how their runs ended, and the exit waits for the delivery.
        if (!Threads().StartDelivery([this, delivery] { Deliver(delivery); })) {
            std::lock_guard lock(mutex_);
            delivery->Running = false;
            --running_;
            dropped_ += delivery->Queue.size();
            Done(delivery->Queue);
            delivery->Queue.clear();
            idle_.notify_all();
        }
    }
}

void EventBus::WaitDelivered() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return running_ == 0; });
}

uint64_t EventBus::NewRun() {
    return ++lastRun_;
}

uint64_t EventBus::Dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

void EventBus::Deliver(const std::shared_ptr<Delivery>& delivery) {
    Slots taken;
    std::unique_lock lock(mutex_);
    while (!delivery->Queue.empty()) {
        taken.swap(delivery->Queue);
        delivery->Queue.swap(delivery->Spare);
        delivery->Taken = taken.size();
        lock.unlock();
        for (const Slot* slot : taken) {
            if (delivery->Removed) {
                break;
            }
            --delivery->Taken;
            delivery->Sink->OnEvent(slot->Event);
        }
        lock.lock();
        delivery->Taken = 0;
        Done(taken);
        taken.clear();
        delivery->Spare.swap(taken);
    }
    delivery->Running = false;
    --running_;
    // Under the lock: the destructor may go on only once this thread no longer touches the bus.
    idle_.notify_all();
}

int64_t WallClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t MonotonicNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace regsniper
