// Who wrote a journal row on this machine: the host, the process id and the process's start
// time, so that a process id the system gave again to a new process is not taken for the old one.
#pragma once
#include <string>

namespace regsniper {

// "host:pid:start" of the calling process (of a forked child, the child).
std::string ThisProcessOwner();

// Whether the process `owner` names still runs. An owner of another host, or one in a form this
// program never writes, counts as running: nothing of a process that may be alive is taken over.
bool OwnerRunning(const std::string& owner);

} // namespace regsniper
