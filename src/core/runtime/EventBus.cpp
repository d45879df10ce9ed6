#include "core/runtime/EventBus.h"

#include "core/runtime/ThreadRegistry.h"

#include <algorithm>
#include <chrono>

namespace regsniper {

EventBus::~EventBus() {
    std::unique_lock lock(mutex_);
    closed_ = true;
    queue_.clear();
    idle_.wait(lock, [&] { return !delivering_; });
}

void EventBus::AddSink(std::shared_ptr<EventSink> sink) {
    std::lock_guard lock(mutex_);
    sinks_.push_back(std::move(sink));
}

void EventBus::RemoveSink(const std::shared_ptr<EventSink>& sink) {
    std::lock_guard lock(mutex_);
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

void EventBus::Emit(EngineEvent event) {
    std::lock_guard lock(mutex_);
    if (closed_ || sinks_.empty()) {
        return;
    }
    if (queue_.size() >= kQueueLimit) {
        ++dropped_;
        return;
    }
    queue_.push_back(std::move(event));
    if (delivering_) {
        return;
    }
    // The dispatcher lives only while there is something to deliver, so an idle program has no
    // thread of it. It may start while the program is stopping: the ending engine threads still
    // report how their runs ended, and the exit waits for the delivery.
    delivering_ = Threads().StartDelivery([this] { Deliver(); });
    if (!delivering_) {
        dropped_ += queue_.size();
        queue_.clear();
    }
}

void EventBus::WaitDelivered() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return !delivering_; });
}

uint64_t EventBus::NewRun() {
    std::lock_guard lock(mutex_);
    return ++lastRun_;
}

uint64_t EventBus::Dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

void EventBus::Deliver() {
    std::unique_lock lock(mutex_);
    while (!queue_.empty()) {
        EngineEvent event = std::move(queue_.front());
        queue_.pop_front();
        // A copy, so a sink may add or remove sinks, and no lock is held while it works.
        const auto sinks = sinks_;
        lock.unlock();
        for (const auto& sink : sinks) {
            sink->OnEvent(event);
        }
        lock.lock();
    }
    delivering_ = false;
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
