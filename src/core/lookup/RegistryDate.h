// Dates as registries write them ("2030-08-13T04:00:00Z", "13-Aug-2030", "2030/08/13",
// "2030.08.13 13:00:00", "13.08.2030", "20300813"), read into a calendar day, and the day
// arithmetic the drop-date estimate needs.
#pragma once
#include "core/runtime/CivilDay.h"

#include <optional>
#include <string>
#include <string_view>

namespace regsniper {

// The day a registry date text names, when its format is one of the recognised ones; the time
// of day and anything after it are ignored.
std::optional<CivilDay> ReadRegistryDate(std::string_view text);

// "YYYY-MM-DD" of a recognised date text, empty otherwise.
std::string NormalisedDate(std::string_view text);

std::string FormatDay(const CivilDay& day);
CivilDay AddDays(const CivilDay& day, int days);

} // namespace regsniper
