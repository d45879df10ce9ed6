// A moment of the local wall clock, broken down as the scheduled start compares it.
#pragma once
#include <compare>

namespace regsniper {

struct LocalTime {
    int Year = 0;
    int Month = 0; // 1..12
    int Day = 0;   // 1..31
    int Hour = 0;
    int Minute = 0;
    int Second = 0;

    // Field by field from the year down, which orders real moments as time does.
    auto operator<=>(const LocalTime&) const = default;
};

LocalTime CurrentLocalTime();

int DaysInMonth(int year, int month);

} // namespace regsniper
