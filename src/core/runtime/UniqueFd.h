// A file or socket descriptor closed when its owner goes, so that no early return leaks one.
#pragma once
#include <unistd.h>

namespace regsniper {

class UniqueFd {
public:
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    // Negative when the open failed.
    int Get() const { return fd_; }

private:
    int fd_;
};

} // namespace regsniper
