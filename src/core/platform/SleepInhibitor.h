// Keeps the machine from suspending while a scheduled start is armed or a task runs, released
// when the object goes away. On Linux a sleep inhibitor of logind taken over the system D-Bus
// (as "systemd-inhibit --what=sleep --mode=block" takes one); on Windows the execution state of
// the thread that holds it, so the object is made and destroyed on one thread.
#pragma once
#include <atomic>
#include <string>

namespace regsniper {

class SleepInhibitor {
public:
    // Asks the system for the inhibitor; `why` is what tools such as "systemd-inhibit --list" show.
    // `warned` is the owner's flag that makes an unavailable inhibitor warn only once.
    SleepInhibitor(const std::string& why, std::atomic<bool>& warned);
    ~SleepInhibitor();
    SleepInhibitor(const SleepInhibitor&) = delete;
    SleepInhibitor& operator=(const SleepInhibitor&) = delete;

    bool Held() const { return token_ >= 0; }
    // Why no inhibitor is held (no system bus, no logind, refused), for the first inhibitor of
    // its owner that could not be had; empty otherwise.
    const std::string& Warning() const { return warning_; }

    // Whether the inhibitor is asked of a service on the system bus (logind, on Linux); false
    // where the system holds it for the thread itself (Windows).
    static bool AsksSystemBus();

private:
    // What releases the inhibitor: logind's descriptor on Linux, the thread's earlier execution
    // state on Windows; -1 while none is held.
    long long token_ = -1;
    std::string warning_;
};

} // namespace regsniper
