// The program against the commands' declarations: what --help prints and which numbers the
// commands refuse, for every command registered, those added later included.
#include "cli/CliCommand.h"
#include "cli/CliHelp.h"
#include "support/CliRunner.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace regsniper::cli;
using regsniper::test::RunCli;
using regsniper::test::TestWorkDir;

namespace {

// Walks the registry returned by Commands() and runs the real program for each entry, so a new
// command is covered without a change here. NameWords splits a command's name at whitespace into
// separate arguments, since a name may have several words. The help test compares the output with
// what UsageLine and OptionTable build from the same declarations, and the number tests feed bad
// values and expect a usage error before any work is done.
std::vector<std::string> NameWords(const CommandSpec& command) {
    std::vector<std::string> words;
    std::istringstream in(command.Name);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

TEST(DeclaredOptions, HelpShowsEveryCommandAndEveryDeclaredOption) {
    // Without a lower bound an empty registry would pass, as the loop below would check nothing.
    ASSERT_GE(Commands().size(), 10u);
    const auto overall = RunCli({"--help"});
    ASSERT_EQ(overall.ExitCode, 0);
    for (const CommandSpec& command : Commands()) {
        SCOPED_TRACE(command.Name);
        // The added line break makes the match run to the end of the line, so extra text after the
        // declared options fails.
        EXPECT_NE(overall.Out.find(UsageLine("  ", command.Name, command.Options) + "\n"),
                  std::string::npos);
        auto words = NameWords(command);
        words.push_back("--help");
        const auto help = RunCli(words);
        ASSERT_EQ(help.ExitCode, 0) << help.Err;
        EXPECT_TRUE(help.Out.starts_with("usage: regsniper-cli [options] " + command.Name))
            << help.Out;
        EXPECT_NE(help.Out.find(command.Help), std::string::npos) << help.Out;
        EXPECT_NE(help.Out.find(OptionTable(command.Options)), std::string::npos) << help.Out;
        // Looks for the names on their own, because the table check above would also pass if
        // OptionTable itself left one out.
        for (const OptionSpec& option : command.Options) {
            EXPECT_NE(help.Out.find("  " + std::string(option.Name)), std::string::npos)
                << option.Name;
        }
    }
}

// The values that are no whole number, or no number in the declared range.
std::vector<std::string> Malformed(const NumberRange& range) {
    std::vector<std::string> values{"9x", "1x", "x", "-1", "+1", " 1", "1.5", "1e3", ""};
    // With a lowest value of 0 the number below it would be -1, which is in the list already.
    if (range.Lowest > 0) {
        values.push_back(std::to_string(range.Lowest - 1));
    }
    // The zero is appended to the text, so 9 becomes 90 and even the largest limit goes out of
    // range without overflowing here.
    values.push_back(std::to_string(range.Highest) + "0");
    return values;
}

TEST(DeclaredOptions, EveryNumberOptionRefusesWhatIsNoWholeNumberInItsRange) {
    TestWorkDir dir;
    size_t checked = 0;
    for (const CommandSpec& command : Commands()) {
        for (const OptionSpec& option : command.Options) {
            if (!option.Number) {
                continue;
            }
            for (const std::string& value : Malformed(*option.Number)) {
                // Nothing else is given, not even required options or operands. The complaint must
                // still be about the number, so a bad value is reported ahead of what is missing.
                auto words = NameWords(command);
                words.insert(words.end(), {std::string(option.Name), value});
                SCOPED_TRACE(testing::PrintToString(words));
                const auto result = RunCli(words);
                EXPECT_EQ(result.ExitCode, 2);
                EXPECT_TRUE(result.Err.starts_with("regsniper-cli: " + std::string(option.Name) +
                                                   " takes a whole number from "))
                    << result.Err;
                // The usage text follows the message on a new line.
                EXPECT_NE(result.Err.find("\nusage:"), std::string::npos);
                EXPECT_EQ(result.Out, "");
                ++checked;
            }
        }
    }
    // Malformed gives at least 10 values, nine fixed ones and the one above the range, so 60 runs
    // stand for six number options. The bound keeps the test from passing when no option declares
    // a range.
    EXPECT_GE(checked, 6 * 10u) << "import, batch and snipe declare number options";
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "a usage error starts nothing";
}

// The cases users met: a number with a unit or a typo after it, before and after the rest of a
// command line that is otherwise fine.
TEST(DeclaredOptions, ANumberWithSomethingAfterItIsRefusedInAnyPosition) {
    TestWorkDir dir;
    // The list exists, so the number is the one thing wrong with the lines that name it.
    dir.Write("list.txt", "a.com\n");
    const std::vector<std::vector<std::string>> lines{
        {"import", "list.txt", "--min-length", "9x"},
        {"import", "--threshold", "100k", "list.txt", "--condition", "收录大于"},
        {"batch", "list.txt", "--passes", "1x"},
        {"batch", "--interval=500ms", "list.txt"},
        {"snipe", "--domain", "a.com", "--interval", "1000ms"},
        {"snipe", "--task", "2nd", "--domain", "a.com"},
    };
    for (const auto& words : lines) {
        const auto result = RunCli(words);
        // A parser that stopped at the first letter would read 9x as 9 and run the command with
        // it.
        EXPECT_EQ(result.ExitCode, 2) << testing::PrintToString(words);
        EXPECT_NE(result.Err.find(" takes a whole number from "), std::string::npos) << result.Err;
        EXPECT_EQ(result.Out, "");
    }
    // A moment is read by its own form.
    const auto moment = RunCli({"snipe", "--domain", "a.com", "--at", "12-3x 10:00"});
    EXPECT_EQ(moment.ExitCode, 2);
    // The text names the option and quotes the value, but it speaks of the time format and not of
    // a whole number.
    EXPECT_NE(moment.Err.find("--at: 时间 \"12-3x 10:00\" 格式应为"), std::string::npos)
        << moment.Err;
    EXPECT_EQ(moment.Out, "");
}

} // namespace
