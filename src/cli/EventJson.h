// Engine events as JSON Lines: one object per event, the field names docs/events.md lists.
#pragma once
#include "core/runtime/EngineEvents.h"

#include <string>

namespace regsniper::cli {

// One line, without its line break. Text that is not valid UTF-8 (a GBK reply) has its bad
// bytes replaced, so every line parses.
std::string EventJsonLine(const EngineEvent& event);

} // namespace regsniper::cli
