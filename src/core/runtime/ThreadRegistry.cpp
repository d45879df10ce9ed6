#include "core/runtime/ThreadRegistry.h"

#include <thread>
#include <utility>

namespace regsniper {

ThreadRegistry& Threads() {
    // Never destroyed: detached threads may still be ending while static objects go away.
    static auto* registry = new ThreadRegistry;
    return *registry;
}

bool ThreadRegistry::Start(std::function<void()> body) {
    return Launch(std::move(body), false);
}

bool ThreadRegistry::StartDelivery(std::function<void()> body) {
    return Launch(std::move(body), true);
}

bool ThreadRegistry::Launch(std::function<void()> body, bool evenWhileStopping) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && !evenWhileStopping) {
            return false;
        }
        // Counted under the same lock that tested the flag and before the thread exists, so
        // StopAll cannot find zero while a start is under way.
        ++live_;
    }
    try {
        std::thread([this, body = std::move(body)]() mutable {
            {
                // Whatever the body holds is released before the thread counts as ended.
                auto task = std::move(body);
                task();
            }
            std::lock_guard lock(mutex_);
            if (--live_ == 0) {
                ended_.notify_all();
            }
        }).detach();
    } catch (...) {
        // No thread came to be, so its count is taken back here; otherwise StopAll would wait for
        // ever.
        std::lock_guard lock(mutex_);
        if (--live_ == 0) {
            ended_.notify_all();
        }
        return false;
    }
    return true;
}

bool ThreadRegistry::Stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

int ThreadRegistry::Live() const {
    std::lock_guard lock(mutex_);
    return live_;
}

void ThreadRegistry::WakeAll() {
    {
        std::lock_guard lock(mutex_);
        ++generation_;
    }
    wake_.notify_all();
}

bool ThreadRegistry::SleepUntil(Clock::time_point deadline, const std::function<bool()>& wakeIf) {
    std::unique_lock lock(mutex_);
    while (true) {
        if (stopping_) {
            return false;
        }
        if (wakeIf) {
            // The condition reads other state: check it without holding our lock.
            const unsigned long seen = generation_;
            lock.unlock();
            const bool wake = wakeIf();
            lock.lock();
            if (wake) {
                return false;
            }
            // A WakeAll that came while the lock was released found no waiter here; the changed
            // generation makes the condition be checked again.
            if (seen != generation_) {
                continue;
            }
        }
        if (Clock::now() >= deadline) {
            return true;
        }
        const unsigned long seen = generation_;
        wake_.wait_until(lock, deadline, [&] {
            return stopping_ || generation_ != seen || Clock::now() >= deadline;
        });
    }
}

bool ThreadRegistry::SleepFor(std::chrono::milliseconds duration,
                              const std::function<bool()>& wakeIf) {
    return SleepUntil(Clock::now() + duration, wakeIf);
}

void ThreadRegistry::StopAll() {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    ++generation_;
    for (const auto& [id, wake] : stopWakes_) {
        wake();
    }
    wake_.notify_all();
    ended_.wait(lock, [&] { return live_ == 0; });
}

ThreadRegistry::StopWake ThreadRegistry::OnStop(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    if (stopping_) {
        wake();
    }
    const uint64_t id = nextStopWake_++;
    stopWakes_.emplace(id, std::move(wake));
    return StopWake(*this, id);
}

ThreadRegistry::StopWake::~StopWake() {
    std::lock_guard lock(registry_.mutex_);
    registry_.stopWakes_.erase(id_);
}

void ThreadRegistry::Reset() {
    std::lock_guard lock(mutex_);
    stopping_ = false;
}

} // namespace regsniper
