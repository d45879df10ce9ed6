#include "support/CliRunner.h"

#include "core/platform/Utf16.h"

#include <windows.h>

#include <io.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace regsniper::test {

namespace {

// One start at a time: the child's handles are inheritable only while it is made, so that a
// program started at the same time by another thread never holds this one's pipes open.
std::mutex startLock;

// `argument` as the C runtime's command-line parser gives it back.
std::wstring Quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

std::wstring CommandLine(const std::string& program, const std::vector<std::string>& args) {
    std::wstring line = Quoted(WideFromUtf8(program));
    for (const std::string& arg : args) {
        line += L" " + Quoted(WideFromUtf8(arg));
    }
    return line;
}

class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return handle_; }
    HANDLE* Out() { return &handle_; }
    void Close() {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
        handle_ = nullptr;
    }

private:
    HANDLE handle_ = nullptr;
};

HANDLE NullInput() {
    return CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

// Starts the program in a console process group of its own (for Ctrl-Break) with the three
// standard handles given; the process handle.
HANDLE Start(const std::string& program, const std::vector<std::string>& args, HANDLE in,
             HANDLE out, HANDLE err) {
    std::lock_guard lock(startLock);
    for (HANDLE handle : {in, out, err}) {
        SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    std::wstring line = CommandLine(program, args);
    const BOOL started =
        CreateProcessW(WideFromUtf8(program).c_str(), line.data(), nullptr, nullptr, TRUE,
                       CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &process);
    for (HANDLE handle : {in, out, err}) {
        SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
    }
    if (!started) {
        throw std::runtime_error("cannot start " + program);
    }
    CloseHandle(process.hThread);
    return process.hProcess;
}

// Reads the pipe to its end into `text`, under `lock`.
void Drain(HANDLE pipe, std::string& text, std::mutex& lock) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        std::lock_guard guard(lock);
        text.append(buffer, got);
    }
}

int ExitCodeOf(HANDLE process) {
    DWORD code = 0;
    return GetExitCodeProcess(process, &code) ? static_cast<int>(code) : -1;
}

} // namespace

// A console control event reaches only processes of the sender's console; a test run under Wine
// has none to share with its programs.
bool InterruptsReachPrograms() {
    return GetConsoleWindow() != nullptr;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         std::chrono::milliseconds limit,
                         const std::vector<InterruptWhen>& interrupts, int) {
    Handle outRead, outWrite, errRead, errWrite;
    if (!CreatePipe(outRead.Out(), outWrite.Out(), nullptr, 0) ||
        !CreatePipe(errRead.Out(), errWrite.Out(), nullptr, 0)) {
        throw std::runtime_error("pipe failed");
    }
    const Handle in(NullInput());
    const Handle process(Start(program, args, in.Get(), outWrite.Get(), errWrite.Get()));
    const DWORD pid = GetProcessId(process.Get());
    outWrite.Close();
    errWrite.Close();

    ProgramResult result;
    std::mutex lock;
    std::thread outReader([&] { Drain(outRead.Get(), result.Out, lock); });
    std::thread errReader([&] { Drain(errRead.Get(), result.Err, lock); });
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool killed = false;
    size_t sent = 0; // interrupts sent so far
    while (WaitForSingleObject(process.Get(), 20) == WAIT_TIMEOUT) {
        if (std::chrono::steady_clock::now() >= deadline) {
            TerminateProcess(process.Get(), 1);
            killed = true;
            break;
        }
        if (sent < interrupts.size()) {
            ProgramResult soFar;
            {
                std::lock_guard guard(lock);
                soFar = result;
            }
            if (interrupts[sent](soFar)) {
                GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, pid);
                ++sent;
            }
        }
    }
    WaitForSingleObject(process.Get(), INFINITE);
    // What the program's own children still hold open ends with them; the readers wait for it.
    outReader.join();
    errReader.join();
    result.ExitCode = killed ? -1 : ExitCodeOf(process.Get());
    return result;
}

StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& args,
                               int stdoutFd)
    : errFile_("stderr-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(stdoutFd) +
               ".txt") {
    const Handle in(NullInput());
    const Handle err(CreateFileW(WideFromUtf8(errFile_).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                 nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    const auto out = reinterpret_cast<HANDLE>(_get_osfhandle(stdoutFd));
    child_ = reinterpret_cast<intptr_t>(Start(program, args, in.Get(), out, err.Get()));
}

StartedProgram::~StartedProgram() {
    if (child_ != -1) {
        const auto process = reinterpret_cast<HANDLE>(child_);
        TerminateProcess(process, 1);
        WaitForSingleObject(process, INFINITE);
        CloseHandle(process);
    }
}

ProgramResult StartedProgram::Wait(std::chrono::milliseconds limit) {
    ProgramResult result;
    const auto process = reinterpret_cast<HANDLE>(child_);
    const bool ended =
        WaitForSingleObject(process, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0;
    if (!ended) {
        TerminateProcess(process, 1);
        WaitForSingleObject(process, INFINITE);
    }
    result.ExitCode = ended ? ExitCodeOf(process) : -1;
    CloseHandle(process);
    child_ = -1;
    std::ifstream err(errFile_, std::ios::binary);
    std::stringstream text;
    text << err.rdbuf();
    result.Err = text.str();
    return result;
}

} // namespace regsniper::test
