/*
 * Add holds an unfinished line in pending_ until a later piece brings its LF; Finish must follow
 * the last piece to flush the rest.
 */
#include "core/interfaces/ReplyLines.h"

namespace regsniper {

void ReplyLineWriter::Add(std::string_view chunk) {
    for (size_t lf; (lf = chunk.find('\n')) != std::string_view::npos;
         chunk.remove_prefix(lf + 1)) {
        reply_.append(pending_).append(chunk.substr(0, lf)).append("\r\n");
        pending_.clear();
    }
    pending_.append(chunk);
}

void ReplyLineWriter::Finish() {
    if (!pending_.empty()) {
        reply_.append(pending_).append("\r\n");
    }
}

} // namespace regsniper
