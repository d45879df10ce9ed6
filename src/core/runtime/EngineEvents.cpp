#include "core/runtime/EngineEvents.h"

namespace regsniper {

const char* EngineKindName(EngineKind kind) {
    return kind == EngineKind::Snipe ? "snipe" : "batch";
}

const char* AttemptVerdictName(AttemptVerdict verdict) {
    switch (verdict) {
    case AttemptVerdict::Success:
        return "success";
    case AttemptVerdict::Failure:
        return "failure";
    case AttemptVerdict::Pending:
        return "pending";
    case AttemptVerdict::Unknown:
        break;
    }
    return "unknown";
}

const char* RunEndReasonName(RunEndReason reason) {
    switch (reason) {
    case RunEndReason::Success:
        return "success";
    case RunEndReason::Stopped:
        return "stopped";
    case RunEndReason::Refused:
        return "refused";
    case RunEndReason::LimitReached:
        return "limit";
    case RunEndReason::NoInterfaceLeft:
        return "no_interface_left";
    case RunEndReason::PassesDone:
        break;
    }
    return "passes_done";
}

const char* HoldKindName(HoldKind kind) {
    switch (kind) {
    case HoldKind::Paused:
        return "paused";
    case HoldKind::Removed:
        return "removed";
    case HoldKind::RateWait:
        break;
    }
    return "rate_wait";
}

} // namespace regsniper
