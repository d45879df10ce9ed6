// The completions and docs/cli.md in the tree against what the commands' declarations make of
// them: a command or option changed without scripts/update-cli-reference.sh fails here.
#include "cli/reference/CliReference.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace regsniper::cli;

namespace {

std::string SourceFile(const std::string& path) {
    std::ifstream in(REGSNIPER_SOURCE_DIR "/" + path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Empty when the file in the tree holds `made`; else where the two part, for the failure.
std::string Drift(const std::string& path, const std::string& made) {
    const std::string inTree = SourceFile(path);
    if (inTree == made) {
        return "";
    }
    std::istringstream a(inTree), b(made);
    std::string lineA, lineB;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA || !moreB || lineA != lineB) {
            return path + " is out of step with the declarations (run " +
                   "scripts/update-cli-reference.sh); line " + std::to_string(line) + " is\n  " +
                   (moreA ? lineA : "(the end)") + "\nand should be\n  " +
                   (moreB ? lineB : "(the end)");
        }
    }
}

TEST(CommittedReference, CompletionsAreWhatTheDeclarationsMake) {
    EXPECT_EQ(Drift("resources/completion/regsniper-cli", BashCompletion()), "");
    EXPECT_EQ(Drift("resources/completion/_regsniper-cli", ZshCompletion()), "");
}

TEST(CommittedReference, CliPageHasEveryCommandsHelpAsItIs) {
    const HelpBlockPage filled = FillHelpBlocks(SourceFile("docs/cli.md"));
    EXPECT_EQ(filled.Problems, std::vector<std::string>{});
    EXPECT_EQ(Drift("docs/cli.md", filled.Text), "");
}

} // namespace
