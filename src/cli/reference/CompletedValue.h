// What the shell completions offer for an operand or an option's value, read from its
// declaration, and the shape of the command tree they complete.
#pragma once
#include "cli/CliCommand.h"

#include <string>
#include <vector>

namespace regsniper::cli {

enum class ValueKind {
    Text,      // anything: nothing to offer
    Words,     // one of a few words
    Directory, // a directory name
    File,      // a file name, of one extension or any
};

struct CompletedValue {
    ValueKind Kind = ValueKind::Text;
    std::vector<std::string> Words; // for Words
    std::string Extension;          // for File: "json" for FILE.json; empty for any file
};

// The value's declared choices; else the alternatives of its placeholder ("auto|rdap|whois");
// else, for an operand written in lower case, that word itself ("stats"); else what a
// placeholder names (DIR, LIST, FILE.json, ...).
CompletedValue CompletedValueOf(const OptionSpec& option);

// The actions of a command, "resave", "add", ... of "interfaces", in declaration order.
std::vector<std::string> ActionsOf(const CommandSpec& command);

// The first word of every command's name, each once, in declaration order.
std::vector<std::string> CommandWords();

// The help line of the command (or the first action) whose name begins with `word`.
const std::string& CommandWordHelp(const std::string& word);

} // namespace regsniper::cli
