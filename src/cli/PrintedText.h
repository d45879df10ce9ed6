// Registrar text printed on a terminal: a reply keeps the CR of each line that ended in CR LF
// (and then gets its own CR LF), which a terminal or a file would show as CR CR LF.
#pragma once
#include <string>
#include <string_view>

namespace regsniper::cli {

// `text` with every CR CR LF as one CR LF.
std::string PrintedReplyText(std::string_view text);

} // namespace regsniper::cli
