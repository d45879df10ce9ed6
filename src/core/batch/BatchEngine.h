// The batch engine: every pending domain through every interface, pass after pass. One
// controller thread launches one worker per pending row at a fixed pace; each worker writes its
// progress into its domain's pending record ("次数" into Attempts, "状态" into Status) and then
// into the domain's current row of the pending view. A domain removed from the list meanwhile
// receives nothing more, and its worker ends.
#pragma once
#include "core/interfaces/Registration.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace regsniper {

struct AppState;

constexpr int32_t kBatchPasses = 99'999;

// Columns of the pending view.
constexpr int kPendingColumnId = 0;
constexpr int kPendingColumnDomain = 1;
constexpr int kPendingColumnAttempts = 2; // "次数"
constexpr int kPendingColumnStatus = 3;   // "状态"

// The start command: nothing while a run is active; otherwise a new run of `passes` passes.
void StartBatch(AppState& state, int32_t passes = kBatchPasses);
// The stop command: the controller ends at once with "退出"; running workers finish their
// interfaces.
void StopBatch(AppState& state);
// "暂停批量查询": no new worker starts until ResumeBatch (or a stop); running workers go on.
void PauseBatch(AppState& state);
void ResumeBatch(AppState& state);

// Waits until no controller or worker of any run is left. False when `giveUp` turned true, the
// deadline passed or the program is stopping first.
bool WaitForBatchThreads(
    AppState& state, const std::function<bool()>& giveUp = {},
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());

// The "状态" text of one attempt: at most kShownReplyBytes of the reply, and the attempt's
// reason (AttemptReason: no 2xx reply, a reply no rule could read) as "原因:...|" when it has one.
std::string BatchResultLine(std::string_view domain, size_t attempt, std::string_view interfaceName,
                            const RegistrationReply& reply, AttemptVerdict verdict,
                            const std::string& reason);

} // namespace regsniper
