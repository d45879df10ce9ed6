// Ctrl-C and SIGTERM end every command promptly with exit code 130, also while it waits on a
// server that never answers or on an input that never ends.
#include "core/interfaces/ApiInfo.h"
#include "core/interfaces/ConfigText.h"
#include "support/CliRunner.h"
#include "support/FakeRegistrar.h"
#include "support/FakeWhoisServer.h"
#include "support/ProgramDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

// The shell line that runs the CLI with `args`, sends it SIGTERM after a while, and prints its
// exit code.
std::string TerminatedRun(const std::vector<std::string>& args) {
    std::string line = REGSNIPER_CLI_PATH;
    for (const auto& word : args) {
        line += " '" + word + "'";
    }
    return line + " </dev/null >/dev/null 2>&1 & pid=$!; sleep 0.7; kill -TERM $pid; wait $pid; "
                  "echo $?";
}

} // namespace

TEST(Interrupt, EveryWaitingCommandEndsWith130) {
    FakeRegistrar silent;
    silent.SetReply(FakeReply::Hang());
    ProgramDir dir;
    ApiInfo api;
    api.InterFaceName = "reg";
    api.CommonUrl = silent.Url("/r?d=$DOMAIN$");
    const std::string file = WriteConfigText({api}, 0);
    dir.Write("system.xml", file);
    // A WHOIS server that reads the query and never answers.
    FakeWhoisServer silentWhois(FakeWhoisServer::Silence());
    const std::string port = std::to_string(silentWhois.Port());
    const std::vector<std::vector<std::string>> commands = {
        {"--set", "manifest_url=" + silent.Url("/"), "check-update"},
        {"--set", "deleted_list_server=" + silent.Url("/"), "fetch-deleted", "--day", "今天"},
        {"--set", "lookup_source=whois", "--set", "whois_server=127.0.0.1", "--set",
         "whois_port=" + port, "whois", "abc.com"},
        {"register", "--interface", "reg", "abc.com"},
    };
    for (const auto& args : commands) {
        const std::string name = args[args.size() > 2 ? args.size() - 3 : 0];
        const auto start = std::chrono::steady_clock::now();
        const auto interrupted = RunCli(args, 20s, [start](const ProgramResult&) {
            return std::chrono::steady_clock::now() - start > 700ms;
        });
        EXPECT_EQ(interrupted.ExitCode, 130) << name << ": " << interrupted.Err;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << name;

        const auto terminated = RunProgram("/bin/sh", {"-c", TerminatedRun(args)}, 20s);
        EXPECT_EQ(terminated.Out, "130\n") << name;
    }
    EXPECT_EQ(dir.Read("system.xml"), file);

    // An import from a stdin that does not end (before the signal).
    const auto reading =
        RunProgram("/bin/sh",
                   {"-c", "sleep 3 2>/dev/null | " + std::string(REGSNIPER_CLI_PATH) +
                              " import - & pid=$!; sleep 0.7; kill -TERM $pid; wait $pid; echo $?"},
                   20s);
    EXPECT_EQ(reading.Out, "130\n");
}
