// regsniper-cli: the headless front end on the program's core.
#include "cli/CliCommand.h"
#include "cli/CliHelp.h"
#include "cli/Interrupt.h"
#include "core/interfaces/HttpClient.h"
#include "core/platform/ProgramArguments.h"
#include "core/settings/ImplementerSettings.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

using namespace regsniper;
using namespace regsniper::cli;

namespace {

// The options before the command word: up to the first word that is no option, skipping the
// values of the options that take one. "-h" among them stands for "--help".
size_t CommandWordAt(std::vector<std::string>& words) {
    size_t i = 0;
    while (i < words.size() && (words[i].starts_with("--") || words[i] == "-h")) {
        if (words[i] == "-h") {
            words[i] = "--help";
        }
        const bool takesValue =
            std::any_of(GlobalOptionSpecs().begin(), GlobalOptionSpecs().end(),
                        [&](auto& o) { return o.Name == words[i] && !o.Value.empty(); });
        i += takesValue ? 2 : 1;
    }
    return std::min(i, words.size());
}

GlobalOptions ReadGlobalOptions(CliArgs& args) {
    GlobalOptions options;
    options.WorkDir = args.TakeOption("--workdir").value_or("");
    for (const std::string& value : args.TakeOptions("--set")) {
        // Splits at the first '=', so the value may hold more of them or be empty: "KEY=a=b" gives
        // KEY and "a=b".
        const size_t eq = value.find('=');
        if (eq == std::string::npos || !IsKnownSetting(value.substr(0, eq))) {
            throw UsageError("--set takes KEY=VALUE with a known key: " + value);
        }
        options.Sets.emplace_back(value.substr(0, eq), value.substr(eq + 1));
    }
    args.TakeFlag("--help");
    args.ExpectEmpty();
    return options;
}

} // namespace

int main(int argc, char** argv) {
    HttpGlobalInit();
    HandleInterruptSignals();
    UseUtf8Output();
    std::vector<std::string> words = ProgramArguments(argc, argv);
    try {
        const size_t at = CommandWordAt(words);
        CliArgs global("", GlobalOptionSpecs(),
                       {words.begin(), words.begin() + static_cast<std::ptrdiff_t>(at)});
        if (global.HelpAsked()) {
            PrintUsage(stdout);
            return 0;
        }
        global.CheckUsage();
        const GlobalOptions options = ReadGlobalOptions(global);
        if (at >= words.size()) {
            throw UsageError("no command given");
        }
        const auto [command, nameWords] = FindCommand(words, at);
        if (command == nullptr) {
            throw UsageError("unknown command: " + words[at]);
        }
        CliArgs args(command->Name, command->Options,
                     {words.begin() + static_cast<std::ptrdiff_t>(at + nameWords), words.end()});
        if (args.HelpAsked()) {
            PrintCommandHelp(stdout, *command);
            return 0;
        }
        args.CheckUsage();
        const int result = command->Run(options, args);
        return WasInterrupted() ? kInterruptedExitCode : result;
    } catch (const UsageError& error) {
        std::fprintf(stderr, "regsniper-cli: %s\n\n", error.what());
        PrintUsage(stderr);
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "regsniper-cli: %s\n", error.what());
        return 1;
    }
}
