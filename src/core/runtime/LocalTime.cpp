#include "core/runtime/LocalTime.h"

#include <ctime>

namespace regsniper {

LocalTime CurrentLocalTime() {
    return LocalTimeAt(std::chrono::system_clock::now());
}

LocalTime LocalTimeAt(std::chrono::system_clock::time_point at) {
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(at));
    std::tm parts{};
    localtime_r(&seconds, &parts);
    return {{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday},
            parts.tm_hour,
            parts.tm_min,
            parts.tm_sec};
}

} // namespace regsniper
