#include "core/platform/ProcessIdentity.h"

#include "core/platform/Utf16.h"

#include <windows.h>

namespace regsniper {

namespace {

// A process handle closed when its owner goes; null when the process could not be opened.
class ProcessHandle {
public:
    explicit ProcessHandle(long pid)
        : handle_(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid))) {}
    ~ProcessHandle() {
        if (handle_ != nullptr) {
            CloseHandle(handle_);
        }
    }
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

} // namespace

std::string MachineName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(name, &size) || size == 0) {
        return "localhost";
    }
    return Utf8FromWide(std::wstring(name, size));
}

long CurrentProcessId() {
    return static_cast<long>(GetCurrentProcessId());
}

// The creation time, in 100-nanosecond steps since 1601.
std::string ProcessStartMark(long pid) {
    const ProcessHandle process(pid);
    FILETIME created{}, exited{}, kernel{}, user{};
    if (process.Get() == nullptr ||
        !GetProcessTimes(process.Get(), &created, &exited, &kernel, &user)) {
        return {};
    }
    const unsigned long long steps =
        (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    return std::to_string(steps);
}

bool ProcessGone(long pid) {
    const ProcessHandle process(pid);
    if (process.Get() == nullptr) {
        return GetLastError() == ERROR_INVALID_PARAMETER;
    }
    DWORD code = 0;
    return GetExitCodeProcess(process.Get(), &code) && code != STILL_ACTIVE;
}

} // namespace regsniper
