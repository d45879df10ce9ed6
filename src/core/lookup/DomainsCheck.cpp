/*
 * Runs a list check over a snapshot of the filtered rows and writes the answers back into the live
 * list. DomainsLock is held while the snapshot is taken and again for each write, but not across
 * the look-ups, so the list may change in between and every answer is matched to its record
 * afresh.
 */
#include "core/lookup/DomainsCheck.h"

#include "core/app/AppState.h"

#include <mutex>

namespace regsniper {

void CheckFilteredDomains(AppState& state, const ListCheckOptions& options,
                          const ListCheckHooks& hooks, const std::atomic<bool>& cancel,
                          const std::function<void(size_t, size_t, int)>& progress) {
    std::vector<std::string> domains;
    // Filled in step with `domains`, so one index from the list check serves both.
    std::vector<std::pair<int, size_t>> places; // filtered row, AllDomains position
    {
        std::lock_guard lock(state.DomainsLock);
        for (size_t row = 0; row < state.FilteredIndex.size(); ++row) {
            const auto position = static_cast<size_t>(state.FilteredIndex[row]);
            if (position < state.AllDomains.size() && !state.AllDomains.Domain(position).empty()) {
                domains.emplace_back(state.AllDomains.Domain(position));
                places.emplace_back(static_cast<int>(row), position);
            }
        }
    }
    size_t done = 0;
    RunListCheck(domains, options, hooks, cancel, [&](size_t index, const LookupResult& result) {
        int row = -1;
        {
            std::lock_guard lock(state.DomainsLock);
            const auto [filteredRow, position] = places[index];
            // The position may now be past the end or hold another domain after a delete or
            // import; the answer is then dropped and row stays -1.
            if (position < state.AllDomains.size() &&
                state.AllDomains.Domain(position) == domains[index]) {
                DomainInfo record = state.AllDomains.At(position);
                ApplyListCheckResult(result.Facts, record);
                state.AllDomains.Replace(position, record);
                // The record is updated even when the filter has changed; only the row is then
                // reported as -1.
                const bool shown =
                    static_cast<size_t>(filteredRow) < state.FilteredIndex.size() &&
                    state.FilteredIndex[filteredRow] == static_cast<int32_t>(position);
                row = shown ? filteredRow : -1;
            }
        }
        // Called after the lock is released, so the callback may take DomainsLock itself.
        progress(++done, domains.size(), row);
    });
}

} // namespace regsniper
