#include "core/runtime/LocalTime.h"

#include "core/platform/CivilTime.h"

#include <ctime>

namespace regsniper {

LocalTime CurrentLocalTime() {
    return LocalTimeAt(std::chrono::system_clock::now());
}

LocalTime LocalTimeAt(std::chrono::system_clock::time_point at) {
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(at));
    const std::tm parts = LocalCalendar(seconds).value_or(std::tm{});
    return {{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday},
            parts.tm_hour,
            parts.tm_min,
            parts.tm_sec};
}

} // namespace regsniper
