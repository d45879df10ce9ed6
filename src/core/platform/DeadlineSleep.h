// The last stretch of a sleep to an instant of the real-time clock, slept by the system with
// the finest timer it has. Not wakeable: callers keep it to a few milliseconds.
#pragma once
#include <chrono>

namespace regsniper {

void SleepToDeadline(std::chrono::system_clock::time_point deadline);

} // namespace regsniper
