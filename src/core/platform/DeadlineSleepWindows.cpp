#include "core/platform/DeadlineSleep.h"

#include <windows.h>

namespace regsniper {

namespace {

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

// 100-ns intervals between 1601-01-01 (FILETIME's epoch) and 1970-01-01.
constexpr long long kFileTimeToUnixEpoch = 116444736000000000LL;

struct TimerHandle {
    HANDLE handle;
    ~TimerHandle() {
        if (handle != nullptr) {
            CloseHandle(handle);
        }
    }
};

// Older systems lack the high-resolution flag; an ordinary waitable timer is next best.
HANDLE CreatePreciseTimer() {
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS);
    return timer != nullptr ? timer : CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
}

} // namespace

// A positive due time is an absolute UTC instant, so the timer follows a stepped clock.
void SleepToDeadline(std::chrono::system_clock::time_point deadline) {
    using namespace std::chrono;
    const auto sinceUnix = duration_cast<nanoseconds>(deadline.time_since_epoch()).count() / 100;
    LARGE_INTEGER due;
    due.QuadPart = sinceUnix + kFileTimeToUnixEpoch;
    const TimerHandle timer{CreatePreciseTimer()};
    if (timer.handle == nullptr ||
        !SetWaitableTimer(timer.handle, &due, 0, nullptr, nullptr, FALSE)) {
        const auto left = duration_cast<milliseconds>(deadline - system_clock::now()).count();
        Sleep(left > 0 ? static_cast<DWORD>(left) : 0);
        return;
    }
    WaitForSingleObject(timer.handle, INFINITE);
}

} // namespace regsniper
