// When a domain on its way out is expected to be deleted (and so become free to register).
#pragma once
#include "core/lookup/LookupFacts.h"
#include "core/runtime/CivilDay.h"

#include <string>
#include <string_view>

namespace regsniper {

// Days of the gTLD deletion cycle under ICANN's Expired Registration Recovery Policy and the
// Redemption Grace Period: a deleted name spends 30 days in redemption, then 5 in pending
// delete, and is purged at the end of those 5 days.
inline constexpr int kRedemptionDays = 30;
inline constexpr int kPendingDeleteDays = 5;

// "YYYY-MM-DD" of the estimated deletion, or empty when there is none: only for names of a
// generic top-level domain (the rules of country registries differ and are not known here) that
// are in redemption or pending delete, counted from the last-changed date, which is the day the
// state began.
std::string EstimateDropDate(std::string_view domain, const LookupFacts& facts);

// Whether the estimated day ("YYYY-MM-DD") lies before `today`: the name should be gone by now,
// so the estimate no longer says when it drops (the registry kept it, or the facts are old).
bool DropDatePassed(std::string_view dropDate, const CivilDay& today);

// The estimate as the command line shows it: the day, with "（已过）" after it once passed.
std::string ShownDropDate(const std::string& dropDate, const CivilDay& today);

} // namespace regsniper
