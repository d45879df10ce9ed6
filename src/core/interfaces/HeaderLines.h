// Header blocks as libcurl takes them: "Name: value" lines, each ending in CR LF.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace regsniper {

// The block with each line of `lines` applied in order: a line replaces the block's line of the
// same name (names compare without regard to case) where it stands, otherwise it is appended.
// Lines without a colon are skipped: they name no header.
std::string MergeHeaderLines(std::string_view block, const std::vector<std::string>& lines);

} // namespace regsniper
