// The batch engine: every pending domain through every interface, pass after pass. One
// controller thread launches one worker per pending row at a fixed pace; each worker writes its
// progress into the row's cells of the pending view.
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

// Waits until no controller or worker of any run is left. False when `giveUp` turned true or
// the program is stopping first.
bool WaitForBatchThreads(AppState& state, const std::function<bool()>& giveUp = {});

// The "状态" text of one attempt.
std::string BatchResultLine(std::string_view domain, size_t attempt, std::string_view interfaceName,
                            std::string_view reply, RegistrationVerdict verdict);

} // namespace regsniper
