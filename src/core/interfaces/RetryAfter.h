// The Retry-After header of a 429 or 503 reply: how long the registrar wants us to stay away.
#pragma once
#include <chrono>
#include <optional>
#include <string_view>

namespace regsniper {

// A pause longer than a day is taken as a day: a registrar's typo or an absurd date must not
// take an interface out for good.
inline constexpr std::chrono::seconds kLongestRetryAfter = std::chrono::hours(24);

// Delay-seconds ("120") or an HTTP-date in any of its three forms (IMF-fixdate, RFC 850,
// asctime), measured from `now`. A date in the past gives zero; a value that is neither gives
// nothing.
std::optional<std::chrono::seconds> ParseRetryAfter(std::string_view value,
                                                    std::chrono::system_clock::time_point now);

} // namespace regsniper
