// regsniper-cli: the headless front end on the program's core.
#include "cli/CliCommand.h"
#include "cli/Interrupt.h"
#include "core/interfaces/HttpClient.h"
#include "core/settings/ImplementerSettings.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

using namespace regsniper;
using namespace regsniper::cli;

namespace {

void PrintUsage(FILE* out) {
    std::fprintf(out, "usage: regsniper-cli [--workdir DIR] [--set KEY=VALUE]... COMMAND ...\n\n"
                      "commands:\n");
    for (const auto& command : Commands()) {
        std::fprintf(out, "  %s\n", command.Usage.c_str());
    }
    std::fprintf(out, "\nexit codes: 0 success, 1 failure, 2 usage error, 130 interrupted\n");
}

const CommandEntry* FindCommand(const std::string& name) {
    for (const auto& command : Commands()) {
        if (command.Name == name) {
            return &command;
        }
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    HttpGlobalInit();
    HandleInterruptSignals();
    GlobalOptions options;
    std::vector<std::string> words(argv + 1, argv + argc);
    size_t i = 0;
    try {
        for (; i < words.size(); ++i) {
            const std::string& word = words[i];
            if (word == "--help" || word == "-h") {
                PrintUsage(stdout);
                return 0;
            }
            if (word == "--workdir" || word == "--set") {
                if (i + 1 >= words.size()) {
                    throw UsageError(word + " needs a value");
                }
                const std::string& value = words[++i];
                if (word == "--workdir") {
                    options.WorkDir = value;
                    continue;
                }
                const size_t eq = value.find('=');
                if (eq == std::string::npos || !IsKnownSetting(value.substr(0, eq))) {
                    throw UsageError("--set takes KEY=VALUE with a known key: " + value);
                }
                options.Sets.emplace_back(value.substr(0, eq), value.substr(eq + 1));
                continue;
            }
            break;
        }
        if (i >= words.size()) {
            throw UsageError("no command given");
        }
        const CommandEntry* command = FindCommand(words[i]);
        if (command == nullptr) {
            throw UsageError("unknown command: " + words[i]);
        }
        CliArgs args(std::vector<std::string>(words.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                              words.end()));
        if (args.TakeFlag("--help")) {
            std::printf("usage: regsniper-cli [options] %s\n", command->Usage.c_str());
            return 0;
        }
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
