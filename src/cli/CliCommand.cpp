#include "cli/CliCommand.h"

#include <algorithm>

namespace regsniper::cli {

namespace {
std::vector<CommandSpec>& Registry() {
    static std::vector<CommandSpec> commands;
    return commands;
}

// The file each entry of Registry() was registered in, at the same position.
std::vector<std::string_view>& RegistryFiles() {
    static std::vector<std::string_view> files;
    return files;
}
} // namespace

RegisterCommand::RegisterCommand(CommandSpec command, std::source_location where) {
    auto& files = RegistryFiles();
    const std::string_view file = where.file_name();
    // After every command of the same or an earlier file.
    const auto at = std::upper_bound(files.begin(), files.end(), file) - files.begin();
    files.insert(files.begin() + at, file);
    Registry().insert(Registry().begin() + at, std::move(command));
}

const std::vector<CommandSpec>& Commands() {
    return Registry();
}

const std::vector<OptionSpec>& GlobalOptionSpecs() {
    static const std::vector<OptionSpec> options{
        Value("--workdir", "DIR", "the working directory to use instead of the usual one"),
        Value("--set", "KEY=VALUE", "one of our settings for this run, over the stored value")
            .Repeatable(),
        Flag("--help", "this text; after a command, what that command takes (also -h here)"),
    };
    return options;
}

std::pair<const CommandSpec*, size_t> FindCommand(const std::vector<std::string>& words,
                                                  size_t first) {
    std::pair<const CommandSpec*, size_t> found{nullptr, 0};
    for (const CommandSpec& command : Commands()) {
        std::string name;
        for (size_t i = first; i < words.size() && name.size() < command.Name.size(); ++i) {
            name += (name.empty() ? "" : " ") + words[i];
            // The longest name wins: "interfaces add" with two words replaces "interfaces" with
            // one.
            if (name == command.Name && i + 1 - first > found.second) {
                found = {&command, i + 1 - first};
            }
        }
    }
    return found;
}

} // namespace regsniper::cli
