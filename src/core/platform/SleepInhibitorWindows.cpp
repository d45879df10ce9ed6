#include "core/platform/SleepInhibitor.h"

#include <windows.h>

namespace regsniper {

SleepInhibitor::SleepInhibitor(const std::string&, std::atomic<bool>& warned) {
    const EXECUTION_STATE before = SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
    if (before != 0) {
        token_ = static_cast<long long>(before);
    } else if (!warned.exchange(true)) {
        warning_ = "the machine may suspend: SetThreadExecutionState failed";
    }
}

SleepInhibitor::~SleepInhibitor() {
    // The state the thread had before, so an inhibitor inside another one leaves it held.
    if (token_ >= 0) {
        SetThreadExecutionState(static_cast<EXECUTION_STATE>(token_) | ES_CONTINUOUS);
    }
}

bool SleepInhibitor::AsksSystemBus() {
    return false;
}

} // namespace regsniper
