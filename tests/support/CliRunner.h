// Runs a program (regsniper-cli in the CLI tests) in the current directory and collects its
// exit code, standard output and standard error.
#pragma once
#include <chrono>
#include <csignal>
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
// SIGINT (as Ctrl-C does), or the signal given; once.
using InterruptWhen = std::function<bool(const ProgramResult& soFar)>;

// Runs `program` with `args`, standard input empty; kills it when it is still running after
// `limit`.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         std::chrono::milliseconds limit = std::chrono::seconds(60),
                         const InterruptWhen& interruptWhen = {}, int interruptSignal = SIGINT);

#ifdef REGSNIPER_CLI_PATH
inline ProgramResult RunCli(const std::vector<std::string>& args,
                            std::chrono::milliseconds limit = std::chrono::seconds(60),
                            const InterruptWhen& interruptWhen = {}, int interruptSignal = SIGINT) {
    return RunProgram(REGSNIPER_CLI_PATH, args, limit, interruptWhen, interruptSignal);
}
#endif

} // namespace regsniper::test
