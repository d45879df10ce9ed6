// Rate limits per interface: at most N sends a second and M a minute, counted across every
// caller (both snipe tasks and the batch share one limiter). A pause a registrar asked for belongs
// to the run that got it and is handed in as the earliest slot. The limiter never sleeps: it
// books a send slot and tells
// the caller how long to wait, so the caller waits on its own stop-aware timer and an interface
// under a limit never holds up another one.
#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace regsniper {

struct RateLimits {
    int32_t PerSecond = 0; // 0: no limit
    int32_t PerMinute = 0; // 0: no limit
};

// The spans the two limits count in. Only tests shorten them, so engine runs that exercise the
// limits take milliseconds instead of minutes.
struct RateWindows {
    std::chrono::steady_clock::duration Second = std::chrono::seconds(1);
    std::chrono::steady_clock::duration Minute = std::chrono::minutes(1);
};

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    explicit RateLimiter(Now now = Clock::now);

    // Books the next send of the interface, not before `notBefore`, and returns how long the
    // caller must wait before it sends (zero: at once). Slots are handed out in booking order; a
    // booked slot counts even if the caller then gives up, which errs on the side of the
    // registrar's limit.
    std::chrono::milliseconds Reserve(const std::string& interfaceName, RateLimits limits,
                                      Clock::time_point notBefore = {});

    Clock::time_point Current() const { return now_(); }

    void SetWindows(RateWindows windows);

private:
    struct Lane {
        std::deque<Clock::time_point> Sends; // booked slots, oldest first
    };

    Now now_;
    mutable std::mutex mutex_;
    RateWindows windows_;
    std::unordered_map<std::string, Lane> lanes_;
};

} // namespace regsniper
