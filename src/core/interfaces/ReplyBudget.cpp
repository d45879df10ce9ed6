#include "core/interfaces/ReplyBudget.h"

#include <algorithm>
#include <mutex>

namespace regsniper {

namespace {

std::mutex limitsLock;
ReplyLimits processLimits;

} // namespace

void SetReplyLimits(const ReplyLimits& limits) {
    std::lock_guard lock(limitsLock);
    processLimits = limits;
}

ReplyLimits CurrentReplyLimits() {
    std::lock_guard lock(limitsLock);
    return processLimits;
}

ReplyLimits ReplyLimitsFrom(int32_t capKb, int32_t memoryMb) {
    ReplyLimits limits;
    if (capKb > 0) {
        limits.PerAttempt = static_cast<size_t>(capKb) << 10;
    }
    if (memoryMb > 0) {
        limits.PerRun = static_cast<size_t>(memoryMb) << 20;
    }
    return limits;
}

size_t ReplyBudget::Take(size_t wanted) {
    size_t used = used_.load();
    size_t granted = 0;
    do {
        granted = std::min(wanted, limit_ - std::min(used, limit_));
    } while (!used_.compare_exchange_weak(used, used + granted));
    return granted;
}

void ReplyBudget::Give(size_t bytes) {
    used_.fetch_sub(bytes);
}

} // namespace regsniper
