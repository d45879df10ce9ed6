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
        for (const int signal : {SIGINT, SIGTERM}) {
            const auto start = std::chrono::steady_clock::now();
            // register waits for its order in flight, which may have bought the domain, until
            // a second signal.
            const std::vector<InterruptWhen> signals = {
                [start](const ProgramResult&) {
                    return std::chrono::steady_clock::now() - start > 700ms;
                },
                [](const ProgramResult& soFar) {
                    return soFar.Err.find("Ctrl-C again") != std::string::npos;
                }};
            const auto interrupted = RunProgram(REGSNIPER_CLI_PATH, args, 20s, signals, signal);
            EXPECT_EQ(interrupted.ExitCode, 130) << name << ": " << interrupted.Err;
            EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << name;
        }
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
