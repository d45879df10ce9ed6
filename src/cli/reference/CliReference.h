// The texts written from the commands' declarations, beside --help: the bash and zsh
// completions and the help blocks of docs/cli.md. A test compares them with the files in the
// tree; scripts/update-cli-reference.sh writes those again.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace regsniper::cli {

// resources/completion/regsniper-cli, for bash-completion.
std::string BashCompletion();

// resources/completion/_regsniper-cli, for zsh's completion system.
std::string ZshCompletion();

// A page with its help blocks written again: every block from a line
// "<!-- help: regsniper-cli COMMAND --help -->" (no COMMAND for the overall usage) to a line
// "<!-- end of help -->" takes what that --help prints. `Problems` names each command without
// a block and each block of no command.
struct HelpBlockPage {
    std::string Text;
    std::vector<std::string> Problems;
};
HelpBlockPage FillHelpBlocks(std::string_view page);

} // namespace regsniper::cli
