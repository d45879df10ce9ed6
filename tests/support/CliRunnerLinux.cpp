#include "support/CliRunner.h"

#include "support/Wait.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace regsniper::test {

namespace {

struct Pipe {
    int Read = -1;
    int Write = -1;
    Pipe() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        Read = fds[0];
        Write = fds[1];
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    void CloseRead() {
        if (Read >= 0) {
            close(Read);
            Read = -1;
        }
    }
    void CloseWrite() {
        if (Write >= 0) {
            close(Write);
            Write = -1;
        }
    }
};

// Starts the program with the file actions given (and destroys them); its process id.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
            posix_spawn_file_actions_t& actions) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    return pid;
}

} // namespace

bool InterruptsReachPrograms() {
    return true;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         std::chrono::milliseconds limit,
                         const std::vector<InterruptWhen>& interrupts, int interruptSignal) {
    Pipe out;
    Pipe err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.Write, 1);
    posix_spawn_file_actions_adddup2(&actions, err.Write, 2);
    const pid_t pid = Spawn(program, args, actions);
    out.CloseWrite();
    err.CloseWrite();

    ProgramResult result;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool killed = false;
    size_t sent = 0; // signals sent so far
    while (out.Read >= 0 || err.Read >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 && !killed) {
            kill(pid, SIGKILL);
            killed = true;
        }
        pollfd fds[2] = {{out.Read, POLLIN, 0}, {err.Read, POLLIN, 0}};
        int wait = killed ? 1000 : static_cast<int>(left.count()) + 1;
        if (sent < interrupts.size()) {
            wait = std::min(wait, 20); // look at the condition often
        }
        const int ready = poll(fds, 2, wait);
        if ((ready < 0 && errno != EINTR) || (ready == 0 && killed)) {
            break;
        }
        const std::pair<Pipe*, std::string*> streams[2] = {{&out, &result.Out},
                                                           {&err, &result.Err}};
        for (int i = 0; i < 2; ++i) {
            auto [pipe, text] = streams[i];
            if (pipe->Read < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = read(pipe->Read, buffer, sizeof buffer);
            if (got > 0) {
                text->append(buffer, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                pipe->CloseRead();
            }
        }
        if (sent < interrupts.size() && interrupts[sent](result)) {
            kill(pid, interruptSignal);
            ++sent;
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.ExitCode = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& args,
                               int stdoutFd)
    : errFile_("stderr-" + std::to_string(getpid()) + "-" + std::to_string(stdoutFd) + ".txt") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    posix_spawn_file_actions_addopen(&actions, 2, errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    child_ = Spawn(program, args, actions);
}

StartedProgram::~StartedProgram() {
    if (child_ > 0) {
        kill(static_cast<pid_t>(child_), SIGKILL);
        waitpid(static_cast<pid_t>(child_), nullptr, 0);
    }
}

ProgramResult StartedProgram::Wait(std::chrono::milliseconds limit) {
    ProgramResult result;
    const auto pid = static_cast<pid_t>(child_);
    int status = 0;
    pid_t ended = 0;
    if (!WaitUntil([&] { return (ended = waitpid(pid, &status, WNOHANG)) != 0; }, limit)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    child_ = -1;
    result.ExitCode = ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (const int fd = open(errFile_.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        char buffer[4096];
        for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
            result.Err.append(buffer, static_cast<size_t>(got));
        }
        close(fd);
    }
    return result;
}

} // namespace regsniper::test
