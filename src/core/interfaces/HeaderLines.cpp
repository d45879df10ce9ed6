/*
 * Splits a header block into lines, replaces or appends entries by header name, then joins the
 * lines again with CR LF after each, even if the block's last line lacked it.
 */
#include "core/interfaces/HeaderLines.h"

#include "core/text/Strings.h"

#include <algorithm>

namespace regsniper {

namespace {

std::string_view NameOf(std::string_view line) {
    const size_t colon = line.find(':');
    return colon == std::string_view::npos ? std::string_view() : line.substr(0, colon);
}

} // namespace

std::string MergeHeaderLines(std::string_view block, const std::vector<std::string>& lines) {
    std::vector<std::string> merged;
    for (size_t from = 0; from < block.size();) {
        const size_t end = block.find("\r\n", from);
        const size_t stop = end == std::string_view::npos ? block.size() : end;
        merged.emplace_back(block.substr(from, stop - from));
        // An unterminated last line still ends the loop: for "A: 1\r\nB: 2" (10 bytes) from goes
        // 0, 6, 12.
        from = stop + 2;
    }
    for (const std::string& line : lines) {
        const std::string_view name = NameOf(line);
        // Also true for a line that starts with a colon.
        if (name.empty()) {
            continue;
        }
        // Lines appended earlier in this loop are searched too, so the last of two same-named
        // entries wins. Only the first match is replaced; further duplicates in the block stay.
        const auto same = std::find_if(merged.begin(), merged.end(), [&](const std::string& m) {
            return EqualsNoCase(NameOf(m), name);
        });
        if (same == merged.end()) {
            merged.push_back(line);
        } else {
            *same = line;
        }
    }
    std::string out;
    for (const std::string& line : merged) {
        out += line;
        out += "\r\n";
    }
    return out;
}

} // namespace regsniper
