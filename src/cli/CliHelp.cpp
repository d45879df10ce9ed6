#include "cli/CliHelp.h"

#include <algorithm>

namespace regsniper::cli {

namespace {

constexpr size_t kWidth = 100;

std::string Synopsis(const OptionSpec& option) {
    std::string text(option.Name);
    if (!option.Value.empty()) {
        text += " " + std::string(option.Value);
    }
    if (!option.Needed) {
        text = "[" + text + "]";
    }
    return option.Repeats ? text + "..." : text;
}

// Display columns of UTF-8 text: a CJK character takes two.
size_t Columns(std::string_view text) {
    size_t columns = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Continuation bytes are skipped, so only a character's first byte counts. From 0xE0 on it
        // starts a sequence of three or four bytes, taken as two columns: "é" counts one, "现在"
        // four.
        if ((byte & 0xC0) != 0x80) {
            columns += byte >= 0xE0 ? 2 : 1;
        }
    }
    return columns;
}

std::string Spaces(size_t count) {
    return std::string(count, ' ');
}

} // namespace

std::string UsageLine(std::string_view lead, std::string_view name,
                      const std::vector<OptionSpec>& options) {
    std::string text = std::string(lead) + std::string(name);
    // The column where the first option starts. Each part brings its own leading blank, so a
    // wrapped line is padded with one blank less.
    const size_t indent = Columns(text) + 1;
    size_t column = Columns(text);
    for (const OptionSpec& option : options) {
        const std::string part = Synopsis(option);
        // The second test holds only once the line has a part, so a part too wide for any line is
        // written anyway instead of leaving an empty line. After "usage: regsniper-cli", 20
        // columns, a part of 79 still fits and one of 80 wraps.
        if (column + 1 + Columns(part) > kWidth && column >= indent) {
            text += "\n" + Spaces(indent - 1);
            column = indent - 1;
        }
        text += " " + part;
        column += 1 + Columns(part);
    }
    return text;
}

std::string OptionTable(const std::vector<OptionSpec>& options) {
    size_t width = 0;
    for (const OptionSpec& option : options) {
        width = std::max(width, Columns(Synopsis(option.Required())));
    }
    // Two blanks before the synopsis and two after the widest one: a width of 12 puts the help at
    // column 16. No synopsis exceeds width, so the padding below cannot go under zero.
    const size_t helpColumn = 2 + width + 2;
    std::string table;
    for (const OptionSpec& option : options) {
        const std::string synopsis = Synopsis(option.Required());
        std::string help = option.Help;
        if (option.Number) {
            help += " (" + std::to_string(option.Number->Lowest) + " to " +
                    std::to_string(option.Number->Highest) + ")";
        }
        table += "  " + synopsis + Spaces(helpColumn - 2 - Columns(synopsis));
        // The help wraps at the blanks, under its own first line.
        size_t column = helpColumn;
        size_t start = 0;
        while (start < help.size()) {
            // Searching from start + 1 steps over the blank that start is on, so each later word
            // carries its leading blank. The last word finds none and min ends it with the text.
            const size_t end = std::min(help.find(' ', start + 1), help.size());
            const std::string_view word = std::string_view(help).substr(start, end - start);
            if (column + Columns(word) > kWidth && column > helpColumn) {
                table += "\n" + Spaces(helpColumn);
                column = helpColumn;
                // The blank before the word is dropped at a wrap, hence one column less as well.
                table += word.substr(1);
                column += Columns(word) - 1;
            } else {
                table += word;
                column += Columns(word);
            }
            start = end;
        }
        table += "\n";
    }
    return table;
}

std::string UsageText() {
    const std::vector<OptionSpec>& globalOptions = GlobalOptionSpecs();
    std::string text = UsageLine("usage: ", "regsniper-cli", globalOptions) + " COMMAND ...\n\n";
    text += "options:\n" + OptionTable(globalOptions) + "\n";
    text += "commands (regsniper-cli COMMAND --help says what one takes):\n";
    for (const CommandSpec& command : Commands()) {
        text += UsageLine("  ", command.Name, command.Options) + "\n";
    }
    text += "\nexit codes: 0 success, 1 failure, 2 usage error, 130 interrupted\n";
    return text;
}

void PrintUsage(FILE* out) {
    std::fputs(UsageText().c_str(), out);
}

std::string CommandHelpText(const CommandSpec& command) {
    std::string text = UsageLine("usage: regsniper-cli [options] ", command.Name, command.Options);
    text += "\n\n" + std::string(command.Help) + "\n";
    if (!command.Options.empty()) {
        text += "\n" + OptionTable(command.Options);
    }
    std::string actions;
    for (const CommandSpec& action : Commands()) {
        if (action.Name.starts_with(command.Name + " ")) {
            actions += UsageLine("  ", action.Name, action.Options) + "\n";
        }
    }
    if (!actions.empty()) {
        text += "\nactions:\n" + actions;
    }
    return text;
}

void PrintCommandHelp(FILE* out, const CommandSpec& command) {
    std::fputs(CommandHelpText(command).c_str(), out);
}

} // namespace regsniper::cli
