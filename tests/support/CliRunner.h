// Runs a program (regsniper-cli in the CLI tests) in the current directory and collects its
// exit code, standard output and standard error.
#pragma once
#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace regsniper::test {

struct ProgramResult {
    int ExitCode = -1; // -1 when it did not end by itself (killed at the time limit, or a signal)
    std::string Out;
    std::string Err;
};

// Tells, from the output so far (or anything else the test watches), when to send the program
// SIGINT (as Ctrl-C does), or the signal given; once. On Windows every such signal is a
// Ctrl-Break sent to the program's console process group.
using InterruptWhen = std::function<bool(const ProgramResult& soFar)>;

// Whether an interrupt reaches the programs RunProgram starts. Not under Wine: a console control
// event reaches only processes of the sender's console, and a test run there has none.
bool InterruptsReachPrograms();

// Runs `program` with `args`, standard input empty; kills it when it is still running after
// `limit`.
// One signal per condition, each sent once its condition holds after the one before it was
// sent (a first and a second Ctrl-C).
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         std::chrono::milliseconds limit,
                         const std::vector<InterruptWhen>& interrupts,
                         int interruptSignal = SIGINT);
inline ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                std::chrono::milliseconds limit = std::chrono::seconds(60),
                                const InterruptWhen& interruptWhen = {},
                                int interruptSignal = SIGINT) {
    std::vector<InterruptWhen> interrupts;
    if (interruptWhen) {
        interrupts.push_back(interruptWhen);
    }
    return RunProgram(program, args, limit, interrupts, interruptSignal);
}

// A program started with its standard output on a descriptor of the test's (a pipe it reads
// when it chooses, or never) and its standard error kept in a file of the current directory.
class StartedProgram {
public:
    StartedProgram(const std::string& program, const std::vector<std::string>& args, int stdoutFd);
    // Kills the program when it still runs.
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    // Waits for the end (killing the program after `limit`): the exit code and standard error;
    // Out stays empty (the test holds the output).
    ProgramResult Wait(std::chrono::milliseconds limit = std::chrono::seconds(60));

private:
    // The child: its process id on Linux, its process handle on Windows; -1 when it has ended.
    intptr_t child_ = -1;
    std::string errFile_;
};

#ifdef REGSNIPER_CLI_PATH
inline ProgramResult RunCli(const std::vector<std::string>& args,
                            std::chrono::milliseconds limit = std::chrono::seconds(60),
                            const InterruptWhen& interruptWhen = {}, int interruptSignal = SIGINT) {
    return RunProgram(REGSNIPER_CLI_PATH, args, limit, interruptWhen, interruptSignal);
}
inline ProgramResult RunCli(const std::vector<std::string>& args, std::chrono::milliseconds limit,
                            const std::vector<InterruptWhen>& interrupts) {
    return RunProgram(REGSNIPER_CLI_PATH, args, limit, interrupts);
}
#endif

} // namespace regsniper::test
