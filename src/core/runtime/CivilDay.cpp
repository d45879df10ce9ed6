/*
 * Looks up a month's length and adds February's leap day.
 */
#include "core/runtime/CivilDay.h"

namespace regsniper {

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return 0;
    }
    // By the Gregorian rule 1900 has no leap day, while 2000 and 2024 do.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

} // namespace regsniper
