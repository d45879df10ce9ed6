// The batch page's "检查注册状态": a list check of the all-domains rows the filter shows, each
// answer written into its record.
#pragma once
#include "core/lookup/ListCheck.h"

#include <atomic>
#include <cstddef>
#include <functional>

namespace regsniper {

struct AppState;

// Checks the rows of FilteredIndex as they stand at the call and writes each answer into its
// AllDomains record (ApplyListCheckResult) when that record still holds the same domain at the
// same place (the user may delete or import meanwhile). After each answer `progress` gets the
// number done, the total and the filtered row the answer belongs to (-1 when it moved away).
// Blocks until the check ends or is cancelled: call it off the window thread.
void CheckFilteredDomains(AppState& state, const ListCheckOptions& options,
                          const ListCheckHooks& hooks, const std::atomic<bool>& cancel,
                          const std::function<void(size_t done, size_t total, int row)>& progress);

} // namespace regsniper
