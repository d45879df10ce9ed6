// Every thread the program starts goes through here: it counts the live ones, carries the
// program's stop flag and wakes sleepers at once when the flag rises or a flag they watch
// changes. Exit raises the flag and waits until no thread is left.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace regsniper {

class ThreadRegistry {
public:
    using Clock = std::chrono::steady_clock;

    // Starts a detached, counted thread. Returns false (and runs nothing) once stopping.
    bool Start(std::function<void()> body);

    // Starts a counted thread even while stopping: for the thread that delivers what the ending
    // threads still report. It must end by itself once it has delivered. Only a thread that is
    // itself counted (or the program before StopAll) may call it, so StopAll still waits for it.
    bool StartDelivery(std::function<void()> body);

    bool Stopping() const;
    int Live() const;

    // Wakes every sleeper so it re-checks its wake condition (call after changing a flag that a
    // sleeper watches, such as a task's running flag).
    void WakeAll();

    // Sleeps until `deadline`, the stop flag, or `wakeIf()` turning true (checked on every wake).
    // Returns true when the deadline passed undisturbed.
    bool SleepUntil(Clock::time_point deadline, const std::function<bool()>& wakeIf = {});
    bool SleepFor(std::chrono::milliseconds duration, const std::function<bool()>& wakeIf = {});

    // Raises the stop flag, wakes every sleeper and waits for every counted thread to end.
    void StopAll();

    // A wait that sleeps elsewhere than here (a transfer's poll on its sockets) and must end
    // as soon as the stop flag rises: StopAll calls its `wake` (at once when the flag is up
    // already), under the registry's lock, so `wake` must not call back into the registry. The
    // wait is known while its StopWake lives.
    class StopWake {
    public:
        StopWake(const StopWake&) = delete;
        StopWake& operator=(const StopWake&) = delete;
        ~StopWake();

    private:
        friend class ThreadRegistry;
        StopWake(ThreadRegistry& registry, uint64_t id) : registry_(registry), id_(id) {}
        ThreadRegistry& registry_;
        const uint64_t id_;
    };
    [[nodiscard]] StopWake OnStop(std::function<void()> wake);

    // Clears the stop flag for a new run of the program (a new CMainApp). No thread may be live.
    void Reset();

private:
    bool Launch(std::function<void()> body, bool evenWhileStopping);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable ended_;
    int live_ = 0;
    bool stopping_ = false;
    unsigned long generation_ = 0;
    std::unordered_map<uint64_t, std::function<void()>> stopWakes_;
    uint64_t nextStopWake_ = 0;
};

// The program's one registry.
ThreadRegistry& Threads();

} // namespace regsniper
