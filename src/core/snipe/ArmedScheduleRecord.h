// What an armed scheduled start is waiting for, as the page and the command line show it while
// the timer waits: written by the arming and the timer thread, read by anyone.
#pragma once
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace regsniper {

struct ArmedScheduleView {
    std::string MomentText; // "MM-DD HH:MM:SS", with ".mmm" when the milliseconds are not 0
    // When the timer fires on the real-time clock: the moment less the lead, corrected by the
    // measured clock offset once there is one.
    std::chrono::system_clock::time_point FiresAt;
    std::optional<std::chrono::milliseconds>
        ClockOffset;               // true time minus local time, once measured
    bool SleepHeld = false;        // the machine is kept from suspending
    bool SleepUnavailable = false; // no sleep inhibitor could be had here
};

// The view of the arming that made ScheduleToggle `armed`; an arming replaced by a newer one
// no longer writes to it.
class ArmedScheduleRecord {
public:
    void Set(int32_t armed, ArmedScheduleView view) {
        std::lock_guard lock(lock_);
        armed_ = armed;
        view_ = std::move(view);
    }
    template <class Change> void Update(int32_t armed, Change change) {
        std::lock_guard lock(lock_);
        if (view_ && armed_ == armed) {
            change(*view_);
        }
    }
    void Clear(int32_t armed) {
        std::lock_guard lock(lock_);
        if (armed_ == armed) {
            view_.reset();
        }
    }
    void Clear() {
        std::lock_guard lock(lock_);
        view_.reset();
    }
    std::optional<ArmedScheduleView> Get() const {
        std::lock_guard lock(lock_);
        return view_;
    }

private:
    mutable std::mutex lock_;
    int32_t armed_ = 0;
    std::optional<ArmedScheduleView> view_;
};

} // namespace regsniper
