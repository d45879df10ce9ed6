// How much of registrar replies the program holds: a cap per attempt, and a budget shared by the
// exchanges of one run, so that many slow, endless replies cannot exhaust memory.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace regsniper {

struct ReplyLimits {
    size_t PerAttempt = size_t{1} << 20; // reply body bytes one exchange keeps
    size_t PerRun = size_t{256} << 20;   // reply body bytes a run's exchanges hold at once
};

// Where a reply was cut, if it was: at the attempt's cap or at its run's budget.
enum class ReplyCut { None, AttemptCap, RunMemory };

// Process-wide; the entry points set them from `reply_cap_kb` and `reply_memory_mb`
// (UseNetworkSettings).
void SetReplyLimits(const ReplyLimits& limits);
ReplyLimits CurrentReplyLimits();

// The limits the two settings ask for; a value that is not a positive number keeps the default.
ReplyLimits ReplyLimitsFrom(int32_t capKb, int32_t memoryMb);

// The reply bytes the exchanges of one run hold while they receive, shared by its threads.
class ReplyBudget {
public:
    explicit ReplyBudget(size_t limit = CurrentReplyLimits().PerRun) : limit_(limit) {}

    // Books up to `wanted` bytes and returns how many it booked: fewer once the run holds its
    // limit.
    size_t Take(size_t wanted);
    // Returns bytes booked by Take.
    void Give(size_t bytes);
    size_t Limit() const { return limit_; }

private:
    const size_t limit_;
    std::atomic<size_t> used_{0};
};

} // namespace regsniper
