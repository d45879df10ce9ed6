// Byte-string helpers shared by the subsystems.
#pragma once
#include <string>
#include <string_view>

namespace regsniper {

inline bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// ASCII letters compared without regard to case; other bytes (UTF-8 text) must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b);

// Replaces every occurrence of `from`, left to right without overlaps; the inserted text is not
// scanned again. An empty `from` changes nothing.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

} // namespace regsniper
