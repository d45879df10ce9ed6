// Commands on the pending list that the page and the CLI share.
#pragma once
#include "core/batch/DomainInfo.h"

#include <cstddef>
#include <vector>

namespace regsniper {

struct AppState;

// Appends a copy of `record` to PendingDomains; a domain that is not a registrable name is
// refused with NotADomainMessage, and one already pending (byte-equal `Domain`) with
// "域名%s已经存在在注册列表中". True when it was added.
bool AddPendingDomain(AppState& state, const DomainInfo& record);

// Appends copies of `records` in order, skipping without a message each one that
// AddPendingDomain would refuse: a list of hundreds would otherwise raise hundreds of boxes.
struct PendingAddCounts {
    size_t Added = 0;
    size_t Skipped = 0;
};
PendingAddCounts AddPendingDomains(AppState& state, const std::vector<DomainInfo>& records);

} // namespace regsniper
