/*
 * Builds the owner string of a process and later tests one against the running system: first the
 * host, then whether the pid exists, then whether its start mark is unchanged.
 */
#include "core/orders/ProcessOwner.h"

#include "core/platform/ProcessIdentity.h"

#include <exception>

namespace regsniper {

std::string ThisProcessOwner() {
    const long pid = CurrentProcessId();
    return MachineName() + ":" + std::to_string(pid) + ":" + ProcessStartMark(pid);
}

bool OwnerRunning(const std::string& owner) {
    // Split from the right, so colons in a host name do no harm: "a:b:12:7" gives host "a:b", pid
    // 12 and mark "7".
    const size_t start = owner.rfind(':');
    const size_t pidAt = start == std::string::npos ? start : owner.rfind(':', start - 1);
    if (pidAt == std::string::npos || owner.substr(0, pidAt) != MachineName()) {
        return true;
    }
    long pid = 0;
    try {
        pid = std::stol(owner.substr(pidAt + 1, start - pidAt - 1));
    } catch (const std::exception&) {
        return true;
    }
    if (pid <= 0) {
        return true;
    }
    if (ProcessGone(pid)) {
        return false;
    }
    return ProcessStartMark(pid) == owner.substr(start + 1);
}

} // namespace regsniper
