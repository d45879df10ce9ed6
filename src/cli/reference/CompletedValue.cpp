/*
 * Turns command and option declarations into what a shell can offer. CompletedValueOf classifies
 * one operand or option value; the other functions derive a two-level tree from the flat list
 * Commands(), where "interfaces add" is the action "add" of the command word "interfaces". Nothing
 * is cached, so every call scans the list again.
 */
#include "cli/reference/CompletedValue.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <utility>

namespace regsniper::cli {

namespace {

// The views point at string literals. Placeholders are compared whole, so a "FILE.txt" would match
// no entry and end up as Text.
struct NamedValue {
    std::string_view Placeholder;
    ValueKind Kind;
    std::string_view Extension;
};

// The placeholders that stand for a place in the file system.
constexpr std::array<NamedValue, 4> kPathPlaceholders{{
    {"DIR", ValueKind::Directory, ""},
    {"LIST", ValueKind::File, ""},
    {"PATH-OR-TEXT", ValueKind::File, ""},
    {"FILE.json", ValueKind::File, "json"},
}};

// "auto|rdap|whois" gives three words, and a text without a bar gives itself as the only one.
std::vector<std::string> Alternatives(std::string_view text) {
    std::vector<std::string> words;
    std::stringstream in{std::string(text)};
    for (std::string word; std::getline(in, word, '|');) {
        words.push_back(word);
    }
    return words;
}

// Only ASCII capitals and spaces disqualify: "stats" passes, "DIR" and "FILE.json" do not.
bool IsLowerCaseWord(std::string_view text) {
    return !text.empty() && std::none_of(text.begin(), text.end(),
                                         [](char c) { return (c >= 'A' && c <= 'Z') || c == ' '; });
}

std::string FirstWord(const std::string& name) {
    return name.substr(0, name.find(' '));
}

} // namespace

CompletedValue CompletedValueOf(const OptionSpec& option) {
    if (!option.Choices.empty()) {
        return {ValueKind::Words, option.Choices, {}};
    }
    const std::string_view placeholder = option.IsOperand() ? option.Name : option.Value;
    // The lower-case rule holds for operands only; an option's lower-case placeholder describes
    // its value and is not a word to type.
    if (placeholder.find('|') != std::string_view::npos ||
        (option.IsOperand() && IsLowerCaseWord(placeholder))) {
        return {ValueKind::Words, Alternatives(placeholder), {}};
    }
    for (const NamedValue& named : kPathPlaceholders) {
        if (named.Placeholder == placeholder) {
            return {named.Kind, {}, std::string(named.Extension)};
        }
    }
    return {};
}

std::vector<std::string> ActionsOf(const CommandSpec& command) {
    std::vector<std::string> actions;
    // The trailing space keeps out the command itself and longer words that merely begin alike.
    const std::string prefix = command.Name + " ";
    for (const CommandSpec& action : Commands()) {
        if (action.Name.starts_with(prefix)) {
            actions.push_back(action.Name.substr(prefix.size()));
        }
    }
    return actions;
}

std::vector<std::string> CommandWords() {
    std::vector<std::string> words;
    for (const CommandSpec& command : Commands()) {
        std::string word = FirstWord(command.Name);
        if (std::find(words.begin(), words.end(), word) == words.end()) {
            words.push_back(std::move(word));
        }
    }
    return words;
}

// `word` must begin some command's name, as the results of CommandWords do, because the second
// search is dereferenced unchecked. An exact name wins over an action declared earlier.
const std::string& CommandWordHelp(const std::string& word) {
    const auto& commands = Commands();
    const auto exact = std::find_if(commands.begin(), commands.end(),
                                    [&](const CommandSpec& c) { return c.Name == word; });
    if (exact != commands.end()) {
        return exact->Help;
    }
    return std::find_if(commands.begin(), commands.end(),
                        [&](const CommandSpec& c) { return FirstWord(c.Name) == word; })
        ->Help;
}

} // namespace regsniper::cli
