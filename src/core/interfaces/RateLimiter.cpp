#include "core/interfaces/RateLimiter.h"

#include <algorithm>

namespace regsniper {

namespace {

using std::chrono::milliseconds;

milliseconds Until(RateLimiter::Clock::time_point from, RateLimiter::Clock::time_point to) {
    return to > from ? std::chrono::ceil<milliseconds>(to - from) : milliseconds(0);
}

} // namespace

RateLimiter::RateLimiter(Now now) : now_(std::move(now)) {}

milliseconds RateLimiter::Reserve(const std::string& interfaceName, RateLimits limits,
                                  Clock::time_point notBefore) {
    const Clock::time_point now = now_();
    Clock::time_point slot = std::max(now, notBefore);
    if (limits.PerSecond <= 0 && limits.PerMinute <= 0) {
        return Until(now, slot);
    }
    const std::lock_guard lock(mutex_);
    Lane& lane = lanes_[interfaceName];

    // Sends more than a minute old can no longer bind anything, and only the last N matter.
    while (!lane.Sends.empty() && lane.Sends.front() + windows_.Minute <= now) {
        lane.Sends.pop_front();
    }
    const size_t keep = static_cast<size_t>(std::max(limits.PerSecond, limits.PerMinute));
    while (lane.Sends.size() > keep) {
        lane.Sends.pop_front();
    }

    // The new slot comes after every booked one; in any window the slot falls in, the earlier
    // sends must number fewer than the limit, so it waits for the N-th latest to leave it.
    if (!lane.Sends.empty()) {
        slot = std::max(slot, lane.Sends.back());
    }
    const auto bind = [&](int32_t limit, Clock::duration window) {
        const auto count = static_cast<size_t>(limit);
        if (limit > 0 && lane.Sends.size() >= count) {
            slot = std::max(slot, lane.Sends[lane.Sends.size() - count] + window);
        }
    };
    bind(limits.PerSecond, windows_.Second);
    bind(limits.PerMinute, windows_.Minute);
    lane.Sends.push_back(slot);
    return Until(now, slot);
}

void RateLimiter::SetWindows(RateWindows windows) {
    const std::lock_guard lock(mutex_);
    windows_ = windows;
}

} // namespace regsniper
