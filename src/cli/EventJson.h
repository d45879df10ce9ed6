// Engine events as JSON Lines: one object per event, the field names docs/events.md lists.
#pragma once
#include "core/runtime/EngineEvents.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace regsniper::cli {

// One line, without its line break. Text that is not valid UTF-8 (a GBK reply) has its bad
// bytes replaced, so every line parses.
std::string EventJsonLine(const EngineEvent& event);

// A note of snipe task `task` (the clock check, the keep-awake warning) as a line of its own:
// {"event":"note","task":1,"text":"...","wall_ms":...}, the text without its line break.
std::string NoteJsonLine(int task, std::string_view text, int64_t wallMs);

} // namespace regsniper::cli
