#include "core/watch/WatchSnapshot.h"

#include "core/runtime/EnumNames.h"

#include <algorithm>

namespace regsniper {

namespace {
constexpr EnumNames<LookupOutcome, kLookupOutcomeCount> kOutcomeWords{
    {"free", "registered", "rate_limited", "no_answer"}};
} // namespace

const char* LookupOutcomeWord(LookupOutcome outcome) {
    return kOutcomeWords(outcome);
}

int64_t WatchSnapshot::CountIn(WatchState state) const {
    return std::count_if(Targets.begin(), Targets.end(),
                         [state](const WatchTargetRow& row) { return row.State == state; });
}

} // namespace regsniper
