#include "core/runtime/EngineEvents.h"

#include "core/runtime/EnumNames.h"

namespace regsniper {

namespace {
// The words of the JSON lines and the history store.
constexpr EnumNames<EngineKind, 4> kEngineNames{{"snipe", "batch", "register", "watch"}};
constexpr EnumNames<AttemptVerdict, 4> kVerdictNames{{"success", "failure", "unknown", "pending"}};
constexpr EnumNames<RunEndReason, 7> kEndReasonNames{
    {"success", "stopped", "refused", "limit", "passes_done", "no_interface_left", "budget_spent"}};
constexpr EnumNames<HoldKind, 4> kHoldNames{{"rate_wait", "paused", "removed", "refused"}};
} // namespace

const char* EngineKindName(EngineKind kind) {
    return kEngineNames(kind);
}

std::optional<EngineKind> EngineKindFromName(std::string_view name) {
    return kEngineNames.Find(name);
}

const char* AttemptVerdictName(AttemptVerdict verdict) {
    return kVerdictNames(verdict);
}

const char* RunEndReasonName(RunEndReason reason) {
    return kEndReasonNames(reason);
}

const char* HoldKindName(HoldKind kind) {
    return kHoldNames(kind);
}

} // namespace regsniper
