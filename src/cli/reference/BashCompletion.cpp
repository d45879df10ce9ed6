// The bash completion: tables of what each command takes, read by one fixed function.
#include "cli/reference/CliReference.h"
#include "cli/reference/CompletedValue.h"

namespace regsniper::cli {

namespace {

constexpr std::string_view kHeader =
    R"(# bash completion for regsniper-cli, written by regsniper-cli-reference from the commands'
# declarations: do not edit (scripts/update-cli-reference.sh writes it again).

_regsniper_cli() {
    local cur prev words cword
    _init_completion || return

)";

// Finds the command ("regsniper-cli" before the command word, then "regsniper-cli batch" or,
// for an action, "regsniper-cli interfaces add"), then offers the value of the option before
// the cursor, the command's options, or its operands.
constexpr std::string_view kBody = R"(
    local i=1 command=regsniper-cli
    while ((i < cword)) && [[ ${words[i]} == -* ]]; do
        [[ -n ${values["$command ${words[i]}"]+set} ]] && ((i++))
        ((i++))
    done
    while ((i < cword)) && [[ -n ${options["$command ${words[i]}"]+set} ]]; do
        command+=" ${words[i]}"
        ((i++))
    done

    local value=${values["$command $prev"]-}
    if [[ $prev == -* && -n $value ]]; then
        case $value in
        @dir) _filedir -d ;;
        @file*) _filedir ${value#@file} ;;
        @text) ;;
        *) COMPREPLY=($(compgen -W "$value" -- "$cur")) ;;
        esac
        return
    fi
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "${options[$command]-}" -- "$cur"))
        return
    fi
    COMPREPLY=($(compgen -W "${operands[$command]-}" -- "$cur"))
    if [[ -n ${files[$command]+set} ]]; then
        _filedir ${files[$command]}
    fi
} &&
    complete -F _regsniper_cli regsniper-cli
)";

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\' || c == '$' || c == '`') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

std::string Joined(const std::vector<std::string>& words) {
    std::string joined;
    for (const std::string& word : words) {
        joined += (joined.empty() ? "" : " ") + word;
    }
    return joined;
}

std::string Entry(std::string_view key, std::string_view value) {
    return "        [" + Quoted(key) + "]=" + Quoted(value) + "\n";
}

std::string ValueWord(const CompletedValue& value) {
    switch (value.Kind) {
    case ValueKind::Words:
        return Joined(value.Words);
    case ValueKind::Directory:
        return "@dir";
    case ValueKind::File:
        return value.Extension.empty() ? "@file" : "@file " + value.Extension;
    case ValueKind::Text:
        break;
    }
    return "@text";
}

struct Tables {
    std::string Options, Operands, Files, Values;

    // One command's entries; `name` is empty for the options before the command word.
    void Add(const std::string& command, const std::vector<OptionSpec>& declared,
             std::vector<std::string> words) {
        const std::string name = "regsniper-cli" + (command.empty() ? "" : " " + command);
        std::vector<std::string> names;
        bool anyFile = false;
        std::string extension;
        for (const OptionSpec& option : declared) {
            const CompletedValue value = CompletedValueOf(option);
            if (!option.IsOperand()) {
                names.emplace_back(option.Name);
                if (!option.Value.empty()) {
                    Values += Entry(name + " " + std::string(option.Name), ValueWord(value));
                }
            } else if (value.Kind == ValueKind::Words) {
                words.insert(words.end(), value.Words.begin(), value.Words.end());
            } else if (value.Kind == ValueKind::File) {
                anyFile = true;
                extension = value.Extension;
            }
        }
        if (!command.empty()) {
            names.emplace_back("--help");
        }
        Options += Entry(name, Joined(names));
        if (!words.empty()) {
            Operands += Entry(name, Joined(words));
        }
        if (anyFile) {
            Files += Entry(name, extension);
        }
    }
};

std::string Array(std::string_view name, std::string_view comment, const std::string& entries) {
    return "    # " + std::string(comment) + "\n    local -A " + std::string(name) + "=(\n" +
           entries + "    )\n";
}

} // namespace

std::string BashCompletion() {
    Tables tables;
    tables.Add("", GlobalOptionSpecs(), CommandWords());
    for (const CommandSpec& command : Commands()) {
        tables.Add(command.Name, command.Options, ActionsOf(command));
    }
    return std::string(kHeader) +
           Array("options", "The options of each command, and before the command word.",
                 tables.Options) +
           Array("operands", "The words its operands may be: actions, commands, literal words.",
                 tables.Operands) +
           Array("files", "Commands that take a file operand, with the extension offered.",
                 tables.Files) +
           Array("values", "Each option's value: its words, @dir, @file [EXT] or @text.",
                 tables.Values) +
           std::string(kBody);
}

} // namespace regsniper::cli
