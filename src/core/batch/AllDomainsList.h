// Replacing and emptying AllDomains as a whole, and telling the all-domains view to show it
// again. A new list is built by the caller without any lock (on any thread); here it is only
// filtered and swapped in.
#pragma once
#include "core/batch/DomainTable.h"

namespace regsniper {

struct AppState;

// `RefreshAllDomainsView`: the view shows FilteredIndex again from scratch (skipped when there
// is no view).
void RefreshAllDomainsView(AppState& state);

// Empties AllDomains and FilteredIndex and refreshes the view.
void ClearAllDomains(AppState& state);

// Makes `domains` the new AllDomains, with FilteredIndex from the filter with kind All and
// threshold 0 under the current length range and suffixes, and refreshes the view. The filter
// runs before DomainsLock is taken, and the old list is freed after it is released.
void InstallDomains(AppState& state, DomainTable domains);

} // namespace regsniper
