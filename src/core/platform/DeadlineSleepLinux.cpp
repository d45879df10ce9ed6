#include "core/platform/DeadlineSleep.h"

#include <sys/prctl.h>

#include <cerrno>
#include <ctime>

namespace regsniper {

namespace {

timespec ToTimespec(std::chrono::system_clock::time_point point) {
    using namespace std::chrono;
    const auto since = point.time_since_epoch();
    const auto whole = duration_cast<seconds>(since);
    return {static_cast<time_t>(whole.count()),
            static_cast<long>(duration_cast<nanoseconds>(since - whole).count())};
}

} // namespace

// An absolute real-time sleep follows the clock even when it is stepped. The default timer
// slack lets the kernel wake us up to 50 µs late to batch wake-ups, so it is lowered meanwhile.
void SleepToDeadline(std::chrono::system_clock::time_point deadline) {
    const int slack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    prctl(PR_SET_TIMERSLACK, 1, 0, 0, 0);
    const timespec until = ToTimespec(deadline);
    while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    if (slack > 0) {
        prctl(PR_SET_TIMERSLACK, slack, 0, 0, 0);
    }
}

} // namespace regsniper
