// Threads started ahead of a scheduled moment that wait for one job each, so that at the moment
// a launch only hands its attempt over instead of starting a thread.
#pragma once
#include <functional>
#include <memory>

namespace regsniper {

class StandbyThreads {
public:
    struct Shared;

    // Starts `count` counted threads now (fewer once the program is stopping).
    explicit StandbyThreads(int count);
    // The threads still waiting end at once.
    ~StandbyThreads();
    StandbyThreads(const StandbyThreads&) = delete;
    StandbyThreads& operator=(const StandbyThreads&) = delete;

    // Runs `job` on a waiting thread; false when none is left (the caller starts its own).
    bool Run(const std::function<void()>& job);

private:
    std::shared_ptr<Shared> shared_;
};

} // namespace regsniper
