#include "support/CliRunner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

using regsniper::test::RunCli;

namespace {

// The man page as a reader sees it: roff's escaped hyphens and font changes taken out.
std::string ManPageText() {
    std::ifstream in(REGSNIPER_SOURCE_DIR "/resources/man/regsniper-cli.1", std::ios::binary);
    std::stringstream raw;
    raw << in.rdbuf();
    std::string text = std::regex_replace(raw.str(), std::regex(R"(\\f[BIRP])"), "");
    return std::regex_replace(text, std::regex(R"(\\-)"), "-");
}

// Every option of --help ("--name"), every command (the first word of each usage line) and
// every sub-command (a lower-case word right after a command name: "interfaces resave").
std::set<std::string> HelpWords(const std::string& help) {
    std::set<std::string> words;
    const std::regex option(R"(--[a-z][a-z-]*)");
    const std::regex usage(R"(^  ([a-z][a-z-]*))");
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        for (auto it = std::sregex_iterator(line.begin(), line.end(), option);
             it != std::sregex_iterator(); ++it) {
            words.insert(it->str());
        }
        std::smatch command;
        if (!std::regex_search(line, command, usage)) {
            continue;
        }
        const std::regex sub("(^|[ |]) *" + command[1].str() + " ([a-z][a-z-]*)(?=[ |]|$)");
        for (auto it = std::sregex_iterator(line.begin(), line.end(), sub);
             it != std::sregex_iterator(); ++it) {
            words.insert((*it)[2]);
        }
        words.insert(command[1]);
    }
    return words;
}

TEST(ManPage, NamesEveryCommandAndOptionOfHelp) {
    const auto help = RunCli({"--help"});
    ASSERT_EQ(help.ExitCode, 0);
    const std::set<std::string> words = HelpWords(help.Out);
    // The parse must see the commands, or the check below proves nothing.
    ASSERT_TRUE(words.contains("batch") && words.contains("--shard") && words.contains("--workdir"))
        << help.Out;
    const std::string manPage = ManPageText();
    for (const std::string& word : words) {
        const std::regex whole("(^|[^a-z-])" + word + "($|[^a-z-])");
        EXPECT_TRUE(std::regex_search(manPage, whole)) << word << " is missing from the man page";
    }
}

} // namespace
