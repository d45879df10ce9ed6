// A history store written as the program's recorder writes it, for the tests that read one back
// (the query functions, the CLI's history command, the history tab).
#pragma once
#include "core/runtime/EngineEvents.h"

#include <vector>

namespace regsniper::test {

// Writes the events of `runs` (each a run's events in order, e.g. from SnipeRun) to the
// history store in the current directory through a recorder that prunes nothing, and closes it.
// False when the store could not be opened.
bool RecordHistory(const std::vector<std::vector<EngineEvent>>& runs);

} // namespace regsniper::test
