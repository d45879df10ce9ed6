/*
 * Guards the way into the pending list for a single record, which answers with a message, and for
 * a batch, which answers with counts. Both test the name first and leave the duplicate check to
 * PendingList::Append.
 */
#include "core/batch/PendingCommands.h"

#include "core/app/AppState.h"
#include "core/runtime/Messages.h"
#include "core/text/DomainName.h"

namespace regsniper {

bool AddPendingDomain(AppState& state, const DomainInfo& record) {
    if (!IsRegistrableName(record.Domain)) {
        ShowMessage(NotADomainMessage(record.Domain));
        return false;
    }
    if (state.PendingDomains.Append(record)) {
        return true;
    }
    ShowMessage("域名" + record.Domain + "已经存在在注册列表中");
    return false;
}

PendingAddCounts AddPendingDomains(AppState& state, const std::vector<DomainInfo>& records) {
    PendingAddCounts counts;
    for (const DomainInfo& record : records) {
        // A second copy of a domain within `records` counts as skipped too, so Added plus Skipped
        // equals the size of `records`.
        const bool added = IsRegistrableName(record.Domain) && state.PendingDomains.Append(record);
        ++(added ? counts.Added : counts.Skipped);
    }
    return counts;
}

} // namespace regsniper
