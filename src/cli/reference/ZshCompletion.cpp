// The zsh completion: one _arguments function per command, from its declaration.
#include "cli/reference/CliReference.h"
#include "cli/reference/CompletedValue.h"

#include <algorithm>

namespace regsniper::cli {

namespace {

constexpr std::string_view kHeader = R"(#compdef regsniper-cli
# zsh completion for regsniper-cli, written by regsniper-cli-reference from the commands'
# declarations: do not edit (scripts/update-cli-reference.sh writes it again).

)";

// The entry point: the options before the command word, the command word, then the function
// of the command, or of its action ("interfaces add": _regsniper-cli_interfaces_add).
constexpr std::string_view kMain = R"(
_regsniper-cli() {
    local curcontext=$curcontext state line
    _arguments -C -s -S \
%s        '1:command:->command' \
        '*::argument:->argument' && return
    case $state in
    command)
        local -a commands=(
%s        )
        _describe -t commands command commands
        ;;
    argument)
        local name=${words[1]}
        if ((CURRENT > 2)) && (($+functions[_regsniper-cli_${name}_${words[2]}])); then
            name+=_${words[2]}
            shift words
            ((CURRENT--))
        fi
        (($+functions[_regsniper-cli_$name])) && _regsniper-cli_$name
        ;;
    esac
}

_regsniper-cli "$@"
)";

// One word of a single-quoted shell string.
std::string SingleQuoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Text inside an _arguments description or message, where brackets and colons are syntax.
std::string Escaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '[' || c == ']' || c == ':' || c == '\\') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

std::string Action(const CompletedValue& value) {
    switch (value.Kind) {
    case ValueKind::Words: {
        std::string words;
        for (const std::string& word : value.Words) {
            words += (words.empty() ? "" : " ") + word;
        }
        return "(" + words + ")";
    }
    case ValueKind::Directory:
        return "_files -/";
    case ValueKind::File:
        return value.Extension.empty() ? "_files" : "_files -g \"*." + value.Extension + "\"";
    case ValueKind::Text:
        break;
    }
    return " ";
}

// The _arguments lines of a command's options and operands.
std::string Specs(const std::vector<OptionSpec>& declared, const std::vector<std::string>& actions,
                  bool withHelp) {
    std::string specs;
    auto add = [&](const std::string& argument) {
        specs += "        " + SingleQuoted(argument) + " \\\n";
    };
    size_t position = 0;
    if (!actions.empty()) {
        CompletedValue value{ValueKind::Words, actions, {}};
        add(std::to_string(++position) + "::action:" + Action(value));
    }
    for (const OptionSpec& option : declared) {
        const std::string action = Action(CompletedValueOf(option));
        if (option.IsOperand()) {
            add(std::to_string(++position) + (option.Needed ? ":" : "::") + Escaped(option.Name) +
                ":" + action);
        } else if (option.Value.empty()) {
            add(std::string(option.Repeats ? "*" : "") + std::string(option.Name) + "[" +
                Escaped(option.Help) + "]");
        } else {
            add(std::string(option.Repeats ? "*" : "") + std::string(option.Name) + "=[" +
                Escaped(option.Help) + "]:" + Escaped(option.Value) + ":" + action);
        }
    }
    if (withHelp) {
        add("--help[what this command takes]");
    }
    return specs;
}

std::string FunctionName(std::string name) {
    std::replace(name.begin(), name.end(), ' ', '_');
    return "_regsniper-cli_" + name;
}

std::string Filled(std::string_view pattern, const std::string& first, const std::string& second) {
    std::string text(pattern);
    text.replace(text.find("%s"), 2, first);
    text.replace(text.find("%s"), 2, second);
    return text;
}

} // namespace

std::string ZshCompletion() {
    std::string text(kHeader);
    for (const CommandSpec& command : Commands()) {
        text += FunctionName(command.Name) + "() {\n    _arguments -s -S \\\n" +
                Specs(command.Options, ActionsOf(command), true) + "        && return 0\n}\n\n";
    }
    std::string commands;
    for (const std::string& word : CommandWords()) {
        commands += "            " + SingleQuoted(word + ":" + CommandWordHelp(word)) + "\n";
    }
    std::string globals = Specs(GlobalOptionSpecs(), {}, false);
    return text + Filled(kMain.substr(1), globals, commands);
}

} // namespace regsniper::cli
