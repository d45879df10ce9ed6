// Dates as registries write them, read into a calendar day: year first ("2030-08-13T04:00:00Z",
// "2030/08/13", "2030.08.13 13:00:00", "2008. 03. 26.", "2001-Aug-23", "20300813"), day first
// ("13-Aug-2030", "13.08.2030", "3.8.2030", "31-03-2020", "13/08/2030", "13 Aug 2030") or month
// first ("Wed Mar 26 2008", "Mar 26 16:18:03 2008"); and the day arithmetic the drop-date
// estimate needs. Numeric dates with the year last are read day first, as registries write them.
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
