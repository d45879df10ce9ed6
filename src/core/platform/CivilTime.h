// The calendar of a moment: on the local clock or in UTC, and back from a UTC calendar.
#pragma once
#include <ctime>
#include <optional>

namespace regsniper {

// The local calendar of `moment` (the system's time zone); nothing when it has none.
std::optional<std::tm> LocalCalendar(std::time_t moment);

// The UTC calendar of `moment`; nothing when it has none.
std::optional<std::tm> UtcCalendar(std::time_t moment);

// The moment a UTC calendar names (its fields may lie outside their ranges, as for mktime).
std::time_t UtcMoment(std::tm calendar);

} // namespace regsniper
