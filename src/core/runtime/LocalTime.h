// A moment of the local wall clock, broken down as the scheduled start compares it.
#pragma once
#include "core/runtime/CivilDay.h"

#include <chrono>
#include <compare>

namespace regsniper {

struct LocalTime : CivilDay {
    int Hour = 0;
    int Minute = 0;
    int Second = 0;

    // The day first, then the time of day: the order of real moments.
    auto operator<=>(const LocalTime&) const = default;
};

LocalTime CurrentLocalTime();
// The local wall clock at `at`, to the second.
LocalTime LocalTimeAt(std::chrono::system_clock::time_point at);

} // namespace regsniper
