#include "core/runtime/OrderOutcome.h"

#include "core/runtime/EnumNames.h"

namespace regsniper {

namespace {

constexpr EnumNames<OrderState, 7> kStateNames{
    {"open", "success", "failure", "unknown", "queued", "not_sent", "ambiguous"}};
constexpr EnumNames<OrderResolution, 4> kResolutionNames{{"", "won", "lost", "retry"}};

} // namespace

const char* OrderStateName(OrderState state) {
    return kStateNames(state);
}

const char* OrderResolutionName(OrderResolution resolution) {
    return kResolutionNames(resolution);
}

std::optional<OrderState> OrderStateFromName(std::string_view name) {
    return kStateNames.Find(name);
}

std::optional<OrderResolution> OrderResolutionFromName(std::string_view name) {
    if (name.empty()) {
        return std::nullopt; // "not resolved" is no word a person gives
    }
    return kResolutionNames.Find(name);
}

bool MayHaveCharged(OrderState state, OrderResolution resolution) {
    if (resolution == OrderResolution::Won) {
        return true;
    }
    if (resolution != OrderResolution::None) {
        return false;
    }
    return state == OrderState::Open || state == OrderState::Success ||
           state == OrderState::Queued || state == OrderState::Ambiguous;
}

} // namespace regsniper
