// Starting a program that outlives us: no handles, blocked signals or terminal of ours go along.
#pragma once
#include <string>

namespace regsniper {

// Starts the program at `path` without arguments; false when it could not be started.
bool StartDetached(const std::string& path);

} // namespace regsniper
