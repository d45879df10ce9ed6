// A write to an output another process reads (a pipe, a terminal) that waits for that reader
// only a short while, so that a writer can look whether it should give up.
#pragma once
#include <cstddef>

namespace regsniper {

// Writes at most `size` bytes to descriptor `fd`, waiting at most `waitMs` for the reader to
// make room. The bytes written; 0 when the reader took nothing in that time; -1 when the output
// is gone (closed, an error). On Windows, which cannot ask a pipe whether it has room, the
// write waits for the reader.
long WritePatiently(int fd, const char* data, size_t size, int waitMs);

} // namespace regsniper
