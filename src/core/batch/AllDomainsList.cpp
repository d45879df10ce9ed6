#include "core/batch/AllDomainsList.h"

#include "core/app/AppState.h"
#include "core/batch/DomainFilter.h"

namespace regsniper {

void RefreshAllDomainsView(AppState& state) {
    if (auto view = state.AllDomainsView.Get()) {
        view->Refresh();
    }
}

void ClearAllDomains(AppState& state) {
    InstallDomains(state, DomainTable());
}

void InstallDomains(AppState& state, DomainTable domains) {
    std::vector<int32_t> index = FilterRecords(domains, FilterSettings::From(state), kFilterAll, 0);
    {
        std::lock_guard lock(state.DomainsLock);
        std::swap(state.AllDomains, domains);
        std::swap(state.FilteredIndex, index);
    }
    // `domains` and `index` now hold the old list: freed on return, outside the lock.
    RefreshAllDomainsView(state);
}

} // namespace regsniper
