// The commands of regsniper-cli. Each command lives in a file of its own and registers itself,
// with the operands and options it takes, through a static RegisterCommand object. They are
// listed in the order of their files' names, and of their registrations within a file, whatever
// order the system runs the files' static constructors in (MinGW runs them backwards).
#pragma once
#include "cli/CliOptions.h"

#include <source_location>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace regsniper::cli {

struct GlobalOptions {
    std::string WorkDir;                                   // empty: current directory
    std::vector<std::pair<std::string, std::string>> Sets; // --set KEY=VALUE, in order
};

using CommandFunction = int (*)(const GlobalOptions&, CliArgs&);

struct CommandSpec {
    std::string Name;                // "import"; an action of a command: "interfaces add"
    std::string Help;                // one line: what the command does
    std::vector<OptionSpec> Options; // operands and options, in the order of the usage line
    CommandFunction Run = nullptr;
};

struct RegisterCommand {
    explicit RegisterCommand(CommandSpec command,
                             std::source_location where = std::source_location::current());
};

const std::vector<CommandSpec>& Commands();

// The options that come before the command word.
const std::vector<OptionSpec>& GlobalOptionSpecs();

// The command named by the words from `first` on (an action, "interfaces add", before its
// command, "interfaces"), and how many words its name has; null when none is.
std::pair<const CommandSpec*, size_t> FindCommand(const std::vector<std::string>& words,
                                                  size_t first);

} // namespace regsniper::cli
