// Commands on the pending list that the page and the CLI share.
#pragma once
#include "core/batch/DomainInfo.h"

namespace regsniper {

struct AppState;

// Appends a copy of `record` to PendingDomains; a domain that is not a registrable name is
// refused with NotADomainMessage, and one already pending (byte-equal `Domain`) with
// "域名%s已经存在在注册列表中". True when it was added.
bool AddPendingDomain(AppState& state, const DomainInfo& record);

} // namespace regsniper
