// The help blocks of docs/cli.md: what each --help prints, in a fenced block under its marker.
#include "cli/CliHelp.h"
#include "cli/reference/CliReference.h"

#include <algorithm>
#include <optional>
#include <set>

namespace regsniper::cli {

namespace {

constexpr std::string_view kOpen = "<!-- help: regsniper-cli ";
constexpr std::string_view kOpenEnd = "--help -->";
constexpr std::string_view kClose = "<!-- end of help -->";

// The command a marker line names ("" for the overall usage); none when it is no marker.
std::optional<std::string> MarkedCommand(std::string_view line) {
    // No tail of kOpen is a beginning of kOpenEnd, so the two cannot overlap in a line and the
    // length computed below cannot drop under zero.
    if (!line.starts_with(kOpen) || !line.ends_with(kOpenEnd)) {
        return std::nullopt;
    }
    // A marker for "interfaces add" leaves "interfaces add " here, and the loop drops the space;
    // the marker of the overall usage leaves "".
    std::string name(line.substr(kOpen.size(), line.size() - kOpen.size() - kOpenEnd.size()));
    while (name.ends_with(' ')) {
        name.pop_back();
    }
    return name;
}

std::optional<std::string> HelpOf(const std::string& name) {
    if (name.empty()) {
        return UsageText();
    }
    const auto& commands = Commands();
    const auto command = std::find_if(commands.begin(), commands.end(),
                                      [&](const CommandSpec& c) { return c.Name == name; });
    if (command == commands.end()) {
        return std::nullopt;
    }
    return CommandHelpText(*command);
}

} // namespace

// Copies the page line by line with `open` as the only state: while it is set, the old block's
// lines are dropped until the closing marker.
HelpBlockPage FillHelpBlocks(std::string_view page) {
    HelpBlockPage filled;
    std::set<std::string> marked;
    std::optional<std::string> open; // the command of the block being skipped
    size_t start = 0;
    while (start < page.size()) {
        // A last line without a newline ends at the page's size, and `start` then passes it and
        // ends the loop. The copy still gets a newline there.
        const size_t end = std::min(page.find('\n', start), page.size());
        const std::string_view line = page.substr(start, end - start);
        start = end + 1;
        if (open) {
            // The whole line must match; trailing blanks would keep the block open.
            if (line == kClose) {
                filled.Text += std::string(line) + "\n";
                open.reset();
            }
            continue;
        }
        filled.Text += std::string(line) + "\n";
        if (const auto name = MarkedCommand(line)) {
            const auto help = HelpOf(*name);
            if (!help) {
                // `open` stays unset, so the old content of this block is copied unchanged.
                filled.Problems.push_back("a help block of no command: " + *name);
                continue;
            }
            filled.Text += "```text\n" + *help + "```\n";
            marked.insert(*name);
            open = name;
        }
    }
    // Everything after the unclosed marker was dropped from Text, so Text may be used only when
    // Problems is empty, as main does.
    if (open) {
        filled.Problems.push_back("a help block without its end: " + *open);
    }
    if (!marked.contains("")) {
        filled.Problems.push_back("no help block of regsniper-cli --help");
    }
    for (const CommandSpec& command : Commands()) {
        if (!marked.contains(command.Name)) {
            filled.Problems.push_back("no help block of " + command.Name);
        }
    }
    return filled;
}

} // namespace regsniper::cli
