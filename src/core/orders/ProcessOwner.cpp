#include "core/orders/ProcessOwner.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace regsniper {

namespace {

std::string HostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        return "localhost";
    }
    return name;
}

// The process's start in clock ticks since boot (field 22 of /proc/PID/stat); empty when it
// cannot be read. The command name (field 2) may hold blanks and parentheses, so the fields are
// counted from the last ')'.
std::string StartTicks(long pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) {
        return {};
    }
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int number = 3; number <= 22 && (fields >> field); ++number) {
        if (number == 22) {
            return field;
        }
    }
    return {};
}

} // namespace

std::string ThisProcessOwner() {
    const long pid = static_cast<long>(getpid());
    return HostName() + ":" + std::to_string(pid) + ":" + StartTicks(pid);
}

bool OwnerRunning(const std::string& owner) {
    const size_t start = owner.rfind(':');
    const size_t pidAt = start == std::string::npos ? start : owner.rfind(':', start - 1);
    if (pidAt == std::string::npos || owner.substr(0, pidAt) != HostName()) {
        return true;
    }
    long pid = 0;
    try {
        pid = std::stol(owner.substr(pidAt + 1, start - pidAt - 1));
    } catch (const std::exception&) {
        return true;
    }
    if (pid <= 0) {
        return true;
    }
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
        return false;
    }
    return StartTicks(pid) == owner.substr(start + 1);
}

} // namespace regsniper
