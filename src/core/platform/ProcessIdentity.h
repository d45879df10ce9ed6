// What names a process on this machine: the machine's name, the process id, and a mark of the
// process's start, so that an id the system gave again to a new process is not taken for the old.
#pragma once
#include <string>

namespace regsniper {

// The machine's host name; "localhost" when it has none.
std::string MachineName();

long CurrentProcessId();

// The start of process `pid` in the system's own units; empty when it cannot be read.
std::string ProcessStartMark(long pid);

// True only when the system says no process `pid` exists (one we may not look at exists).
bool ProcessGone(long pid);

} // namespace regsniper
