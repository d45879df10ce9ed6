// The commands of regsniper-cli. Each command lives in a file of its own and registers itself
// with a static RegisterCommand object.
#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace regsniper::cli {

// A usage error: printed with the usage text, exit code 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The words after the command name, consumed by the command as it parses them.
class CliArgs {
public:
    explicit CliArgs(std::vector<std::string> words) : words_(std::move(words)) {}

    // Removes "--name" and says whether it was there.
    bool TakeFlag(const std::string& name);
    // Removes "--name VALUE" (or "--name=VALUE"); the last one given wins.
    std::optional<std::string> TakeOption(const std::string& name);
    // Removes every "--name VALUE", in order.
    std::vector<std::string> TakeOptions(const std::string& name);
    // Removes and returns the first word that is not an option (a lone "-" counts as a word).
    std::optional<std::string> TakePositional();
    // Throws UsageError when anything is left over.
    void ExpectEmpty() const;

private:
    std::vector<std::string> words_;
};

struct GlobalOptions {
    std::string WorkDir;                                   // empty: current directory
    std::vector<std::pair<std::string, std::string>> Sets; // --set KEY=VALUE, in order
};

using CommandFunction = int (*)(const GlobalOptions&, CliArgs&);

struct CommandEntry {
    std::string Name;
    std::string Usage; // one line, after "regsniper-cli [options] "
    CommandFunction Run;
};

struct RegisterCommand {
    RegisterCommand(std::string name, std::string usage, CommandFunction run);
};

const std::vector<CommandEntry>& Commands();

} // namespace regsniper::cli
