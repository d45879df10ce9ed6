#include "cli/PrintedText.h"

#include "core/text/Strings.h"

namespace regsniper::cli {

std::string PrintedReplyText(std::string_view text) {
    return ReplaceAll(text, "\r\r\n", "\r\n");
}

} // namespace regsniper::cli
