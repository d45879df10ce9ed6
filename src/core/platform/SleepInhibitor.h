// Keeps the machine from suspending while a scheduled start is armed or a task runs: a sleep
// inhibitor of logind taken over the system D-Bus (as "systemd-inhibit --what=sleep
// --mode=block" takes one), released when the object goes away.
#pragma once
#include <atomic>
#include <string>

namespace regsniper {

class SleepInhibitor {
public:
    // Asks logind for the inhibitor; `why` is what tools such as "systemd-inhibit --list" show.
    // `warned` is the owner's flag that makes an unavailable inhibitor warn only once.
    SleepInhibitor(const std::string& why, std::atomic<bool>& warned);
    ~SleepInhibitor();
    SleepInhibitor(const SleepInhibitor&) = delete;
    SleepInhibitor& operator=(const SleepInhibitor&) = delete;

    bool Held() const { return fd_ >= 0; }
    // Why no inhibitor is held (no system bus, no logind, refused), for the first inhibitor of
    // its owner that could not be had; empty otherwise.
    const std::string& Warning() const { return warning_; }

private:
    int fd_ = -1;
    std::string warning_;
};

} // namespace regsniper
