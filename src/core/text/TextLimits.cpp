/*
 * Trims blanks from both ends of a text and shortens long texts with a visible mark.
 */
#include "core/text/TextLimits.h"

#include "core/text/Encoding.h"

namespace regsniper {

namespace {
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
} // namespace

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string KeepAtMost(std::string_view text, size_t limit) {
    if (text.size() <= limit) {
        return std::string(text);
    }
    // The limit covers the kept text only, cut at a character border; the mark comes on top of it.
    return std::string(Utf8Prefix(text, limit)).append(kCutMark);
}

} // namespace regsniper
