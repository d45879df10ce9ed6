#include "core/platform/CivilTime.h"

namespace regsniper {

std::optional<std::tm> LocalCalendar(std::time_t moment) {
    std::tm parts{};
    if (localtime_r(&moment, &parts) == nullptr) {
        return std::nullopt;
    }
    return parts;
}

std::optional<std::tm> UtcCalendar(std::time_t moment) {
    std::tm parts{};
    if (gmtime_r(&moment, &parts) == nullptr) {
        return std::nullopt;
    }
    return parts;
}

std::time_t UtcMoment(std::tm calendar) {
    return timegm(&calendar);
}

} // namespace regsniper
