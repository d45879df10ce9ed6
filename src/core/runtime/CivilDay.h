// A day of the calendar, as a registry's date names it and as the local clock's date part.
#pragma once
#include <compare>

namespace regsniper {

struct CivilDay {
    int Year = 0;
    int Month = 0; // 1..12
    int Day = 0;   // 1..31

    // Field by field from the year down, which orders real days as time does.
    auto operator<=>(const CivilDay&) const = default;
};

// 28 to 31 (leap years counted); 0 for a month outside 1..12.
int DaysInMonth(int year, int month);

// Days since 1970-01-01 and back, in the proleptic Gregorian calendar.
long DaysFromCivil(const CivilDay& day);
CivilDay CivilFromDays(long days);

} // namespace regsniper
