// The writing of docs/cli.md's help blocks: a block takes its command's --help whatever it held,
// the text around it stays, and a missing, unknown or unended block is named.
#include "cli/CliCommand.h"
#include "cli/CliHelp.h"
#include "cli/reference/CliReference.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace regsniper::cli;

namespace {

std::string Block(const std::string& name, const std::string& body) {
    return "<!-- help: regsniper-cli " + (name.empty() ? "" : name + " ") + "--help -->\n" + body +
           "<!-- end of help -->\n";
}

// A page with a block of every command, each holding `body`.
std::string EveryBlock(const std::string& body) {
    std::string page = "# regsniper-cli\n\n" + Block("", body);
    for (const CommandSpec& command : Commands()) {
        page += "\n## " + command.Name + "\n\nHand-written text.\n\n" + Block(command.Name, body);
    }
    return page;
}

const CommandSpec& Command(const std::string& name) {
    return *std::find_if(Commands().begin(), Commands().end(),
                         [&](const CommandSpec& c) { return c.Name == name; });
}

TEST(HelpBlocks, EachBlockTakesItsCommandsHelpAndTheTextAroundStays) {
    const HelpBlockPage filled = FillHelpBlocks(EveryBlock("stale\nlines\n"));
    EXPECT_EQ(filled.Problems, std::vector<std::string>{});
    EXPECT_EQ(filled.Text.find("stale"), std::string::npos);
    EXPECT_NE(filled.Text.find(Block("", "```text\n" + UsageText() + "```\n")), std::string::npos);
    const std::string snipe =
        "## snipe\n\nHand-written text.\n\n" +
        Block("snipe", "```text\n" + CommandHelpText(Command("snipe")) + "```\n");
    EXPECT_NE(filled.Text.find(snipe), std::string::npos) << filled.Text;
    // Written again, the page stays as it is.
    EXPECT_EQ(FillHelpBlocks(filled.Text).Text, filled.Text);
}

TEST(HelpBlocks, NamesWhatIsMissingUnknownOrUnended) {
    struct Case {
        std::string page;
        std::string problem;
    };
    std::string withoutSnipe = EveryBlock("");
    withoutSnipe.replace(withoutSnipe.find(Block("snipe", "")), Block("snipe", "").size(), "");
    const Case cases[] = {
        {withoutSnipe, "no help block of snipe"},
        {EveryBlock("") + Block("snipe-all", ""), "a help block of no command: snipe-all"},
        {EveryBlock("") + "<!-- help: regsniper-cli clock --help -->\ntext\n",
         "a help block without its end: clock"},
        {"# nothing\n", "no help block of regsniper-cli --help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        const auto problems = FillHelpBlocks(c.page).Problems;
        EXPECT_NE(std::find(problems.begin(), problems.end(), c.problem), problems.end())
            << ::testing::PrintToString(problems);
    }
}

} // namespace
