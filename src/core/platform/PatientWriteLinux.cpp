#include "core/platform/PatientWrite.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <poll.h>
#include <unistd.h>

namespace regsniper {

// A write of at most PIPE_BUF bytes to a descriptor poll calls writable does not wait.
long WritePatiently(int fd, const char* data, size_t size, int waitMs) {
    pollfd ready{fd, POLLOUT, 0};
    const int polled = ::poll(&ready, 1, waitMs);
    if (polled == 0 || (polled < 0 && errno == EINTR)) {
        return 0;
    }
    if (polled < 0 || (ready.revents & (POLLERR | POLLNVAL)) != 0) {
        return -1;
    }
    const ssize_t written = ::write(fd, data, std::min<size_t>(size, PIPE_BUF));
    if (written < 0) {
        return errno == EAGAIN || errno == EINTR ? 0 : -1;
    }
    return static_cast<long>(written);
}

} // namespace regsniper
