/*
 * Keeps started threads asleep on one condition until each is handed a single job or told to end.
 * The threads share ownership of the queue, so it outlives the StandbyThreads object while one of
 * them still uses it.
 */
#include "core/snipe/StandbyThreads.h"

#include "core/runtime/ThreadRegistry.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace regsniper {

struct StandbyThreads::Shared {
    std::mutex Mutex;
    std::condition_variable Given;
    std::deque<std::function<void()>> Jobs;
    int Waiting = 0; // threads that have not taken a job
    bool Closed = false;
};

namespace {

// A waiting thread looks this often whether the program stops (the registry's wake-up does not
// reach this condition).
constexpr auto kStopLook = std::chrono::milliseconds(20);

void WaitForJob(const std::shared_ptr<StandbyThreads::Shared>& shared) {
    std::function<void()> job;
    {
        std::unique_lock lock(shared->Mutex);
        while (shared->Jobs.empty() && !shared->Closed && !Threads().Stopping()) {
            shared->Given.wait_for(lock, kStopLook);
        }
        --shared->Waiting;
        // Decided by the queue and not by Closed, so a job accepted before the close or the stop
        // still runs.
        if (shared->Jobs.empty()) {
            return;
        }
        job = std::move(shared->Jobs.front());
        shared->Jobs.pop_front();
    }
    job();
}

} // namespace

StandbyThreads::StandbyThreads(int count) : shared_(std::make_shared<Shared>()) {
    for (int i = 0; i < count; ++i) {
        // Held across the start, so a new thread cannot lower Waiting before it has been counted.
        std::lock_guard lock(shared_->Mutex);
        if (!Threads().Start([shared = shared_] { WaitForJob(shared); })) {
            break;
        }
        ++shared_->Waiting;
    }
}

StandbyThreads::~StandbyThreads() {
    std::lock_guard lock(shared_->Mutex);
    shared_->Closed = true;
    shared_->Given.notify_all();
}

bool StandbyThreads::Run(const std::function<void()>& job) {
    std::lock_guard lock(shared_->Mutex);
    // Queued jobs already claim a thread each: with 3 waiting and 2 queued one more fits, with 3
    // queued none does.
    if (shared_->Waiting <= static_cast<int>(shared_->Jobs.size())) {
        return false;
    }
    shared_->Jobs.push_back(job);
    shared_->Given.notify_one();
    return true;
}

} // namespace regsniper
