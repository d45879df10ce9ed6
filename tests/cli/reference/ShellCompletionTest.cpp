// The completions at work in their shells: bash-completion runs the bash function on a command
// line and the words it offers are compared; zsh loads its file through compinit.
#include "cli/reference/CliReference.h"
#include "support/CliRunner.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <stdexcept>

using regsniper::cli::BashCompletion;
using regsniper::cli::ZshCompletion;
using regsniper::test::ProgramResult;
using regsniper::test::RunProgram;
using regsniper::test::TestWorkDir;

namespace {

// Whether the shell at `path` runs and answers through our pipes: Windows programs (these tests
// under Wine) cannot run the Linux shells.
bool ShellRuns(const std::string& path) {
    // A missing shell is answered here, before a process is started for it.
    if (!std::filesystem::exists(path)) {
        return false;
    }
    // A start that throws std::runtime_error counts as no usable shell, so the caller skips its
    // test. The compare is exact: a program that starts but returns other text, such as "ok\r\n",
    // is turned down too.
    try {
        return RunProgram(path, {"-c", "echo ok"}, std::chrono::seconds(10)).Out == "ok\n";
    } catch (const std::runtime_error&) {
        return false;
    }
}

// The words bash offers for `line` (the word under the cursor ends it) in the current folder,
// with the completion in the file sub/completion.
std::set<std::string> BashOffers(const std::string& line) {
    // Sets by hand the variables bash gives a completion function. `read -ra` drops the trailing
    // blank, so "regsniper-cli --workdir " yields two words; the appended '' is the empty word
    // under the cursor, which makes three words and COMP_CWORD 2. The line stands in single quotes
    // in the script, so a case must not contain one.
    const std::string script = "source /usr/share/bash-completion/bash_completion\n"
                               "source sub/completion\n"
                               "COMP_LINE='" +
                               line +
                               "'\n"
                               "COMP_POINT=${#COMP_LINE}\n"
                               "read -ra COMP_WORDS <<<\"$COMP_LINE\"\n"
                               "[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')\n"
                               "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                               "_regsniper_cli 2>/dev/null\n"
                               "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
    // The exit code is that of the closing printf. A failure inside the completion function, whose
    // stderr is dropped, shows up as wrong words and not here.
    const ProgramResult result = RunProgram("/bin/bash", {"-c", script});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    std::set<std::string> words;
    std::istringstream out(result.Out);
    for (std::string word; std::getline(out, word);) {
        // With nothing in COMPREPLY, printf still prints one blank line; skipping it turns "no
        // offers" into an empty set, which the case ending in "--domain " expects.
        if (!word.empty()) {
            words.insert(word);
        }
    }
    return words;
}

TEST(ShellCompletion, BashOffersWhatTheCommandLineTakesThere) {
    if (!ShellRuns("/bin/bash")) {
        GTEST_SKIP() << "no bash here to run the completion in";
    }
    TestWorkDir dir;
    dir.Write("list.txt", "a.com\n");
    dir.Write("a.json", "[]");
    // The completion lies in a subfolder so that its own file stays out of the names offered:
    // "batch " lists list.txt, a.json and sub, and sub also serves as the folder for "--workdir ".
    std::filesystem::create_directory(dir.File("sub"));
    dir.Write("sub/completion", BashCompletion());
    using Words = std::set<std::string>;
    struct Case {
        std::string line;
        Words offered;
    };
    // The file cases tell the filters apart: "--workdir " takes folders, "interfaces import "
    // leaves out list.txt, and "batch " takes both files. In the line with "--workdir sub --set
    // k=v wh" the values of the global options must be stepped over, or "sub" would pass for the
    // command.
    const Case cases[] = {
        {"regsniper-cli --", {"--workdir", "--set", "--help"}},
        {"regsniper-cli ch", {"check", "check-update"}},
        {"regsniper-cli --workdir ", {"sub"}},
        {"regsniper-cli --workdir sub --set k=v wh", {"whois"}},
        {"regsniper-cli interfaces ",
         {"resave", "add", "set", "delete", "show", "export", "import", "presets"}},
        {"regsniper-cli interfaces --", {"--json", "--reveal", "--help"}},
        {"regsniper-cli interfaces add mine --p", {"--post", "--preset"}},
        {"regsniper-cli interfaces import ", {"a.json", "sub"}},
        {"regsniper-cli batch ", {"list.txt", "a.json", "sub"}},
        {"regsniper-cli check --source ", {"auto", "rdap", "whois"}},
        {"regsniper-cli snipe --domain a.com --task ", {"1", "2"}},
        {"regsniper-cli snipe --domain ", {}},
        {"regsniper-cli import list.txt --condition 收", {"收录大于"}},
        {"regsniper-cli fetch-deleted --day ", {"今天", "明天", "后天", "昨天"}},
        {"regsniper-cli history ", {"stats"}},
        {"regsniper-cli rdap-bootstrap ", {"show", "update"}},
        {"regsniper-cli register --interface x --d", {"--dry-run"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(BashOffers(c.line), c.offered);
    }
}

TEST(ShellCompletion, ZshTakesTheFileAsTheCompletionOfRegsniperCli) {
    if (!ShellRuns("/usr/bin/zsh")) {
        GTEST_SKIP() << "no zsh here to load the completion in";
    }
    TestWorkDir dir;
    // compinit finds completions by file name in the folders of fpath, so the file must be called
    // _regsniper-cli and stand in a folder listed there.
    std::filesystem::create_directory(dir.File("functions"));
    dir.Write("functions/_regsniper-cli", ZshCompletion());
    // `-n` parses without running. This needs its own step, because compinit merely marks the
    // function for autoloading and would not notice a syntax error further down in its body.
    const ProgramResult syntax = RunProgram("/usr/bin/zsh", {"-n", "functions/_regsniper-cli"});
    EXPECT_EQ(syntax.ExitCode, 0) << syntax.Err;
    // `-f` keeps the user's startup files out, `-u` stops compinit from asking about folders it
    // finds insecure, and `-D` stops it from writing a dump file. `_comps` maps a command to its
    // completion function, so the printed name proves the registration.
    const ProgramResult loaded =
        RunProgram("/usr/bin/zsh", {"-fc", "fpath=(" + dir.File("functions").string() +
                                               " $fpath); autoload -U compinit; compinit -u -D; "
                                               "print -r -- ${_comps[regsniper-cli]}"});
    EXPECT_EQ(loaded.ExitCode, 0) << loaded.Err;
    EXPECT_EQ(loaded.Out, "_regsniper-cli\n");
}

} // namespace
