// Registrar text printed on a terminal: a reply keeps the CR of each line that ended in CR LF
// (and then gets its own CR LF), which a terminal or a file would show as CR CR LF.
#pragma once
#include <cstdio>
#include <string_view>

namespace regsniper::cli {

// Writes `text` to `out` with every CR CR LF as one CR LF, and flushes.
void PrintReplyText(std::string_view text, std::FILE* out = stdout);

} // namespace regsniper::cli
