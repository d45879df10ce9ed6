// Trimming and bounding of text that comes from the network or a paste.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace regsniper {

// `text` without ASCII blanks and line breaks (space, tab, CR, LF, VT, FF) at either end.
std::string_view TrimBlanks(std::string_view text);

// A reply as a log entry or a list cell shows it: whole when it has at most `limit` bytes,
// otherwise its first bytes up to `limit` (never inside a UTF-8 character) followed by
// kCutMark, so nobody takes the shortened text for the whole reply.
// How much of a reply a snipe log entry or a batch cell shows.
inline constexpr size_t kShownReplyBytes = size_t{64} << 10;
inline constexpr std::string_view kCutMark = "…[已截断]";
std::string KeepAtMost(std::string_view text, size_t limit);

} // namespace regsniper
