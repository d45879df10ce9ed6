#include "cli/PrintedText.h"

#include "core/text/Strings.h"

#include <string>

namespace regsniper::cli {

void PrintReplyText(std::string_view text, std::FILE* out) {
    const std::string printed = ReplaceAll(std::string(text), "\r\r\n", "\r\n");
    std::fwrite(printed.data(), 1, printed.size(), out);
    std::fflush(out);
}

} // namespace regsniper::cli
