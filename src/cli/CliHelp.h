// The usage texts of regsniper-cli, written from the commands' declarations.
#pragma once
#include "cli/CliCommand.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace regsniper::cli {

// "NAME OPERAND --needed V [--option V] [--many V]...", wrapped at 100 columns under its start
// after `lead`.
std::string UsageLine(std::string_view lead, std::string_view name,
                      const std::vector<OptionSpec>& options);

// One line per operand and option: "  --name VALUE  help (LOW to HIGH)", the help aligned.
std::string OptionTable(const std::vector<OptionSpec>& options);

// The whole usage: the global options, every command's usage line, the exit codes.
std::string UsageText();
void PrintUsage(FILE* out);

// One command's usage line, what it does, its operands and options, and its actions.
std::string CommandHelpText(const CommandSpec& command);
void PrintCommandHelp(FILE* out, const CommandSpec& command);

} // namespace regsniper::cli
