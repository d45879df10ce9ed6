// The descriptor calls whole-file reading needs, in each system's spelling: open for reading
// (-1 with errno on failure), read some bytes (-1 with errno; interrupted reads are retried),
// close.
#pragma once
#include <cstddef>
#include <string>

namespace regsniper {

int OpenForReading(const std::string& path);
// As OpenForReading, but a FIFO is opened without waiting for a writer (the caller refuses what
// is not a regular file); reads on the descriptor block as usual.
int OpenWithoutWaiting(const std::string& path);
long ReadSome(int fd, char* buffer, size_t size);
void CloseDescriptor(int fd);

} // namespace regsniper
