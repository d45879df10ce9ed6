// regsniper-cli-reference bash|zsh|markdown: prints the bash or zsh completion, or the page on
// stdin with its help blocks written again; what scripts/update-cli-reference.sh runs.
#include "cli/reference/CliReference.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

using namespace regsniper::cli;

int main(int argc, char** argv) {
    const std::string what = argc == 2 ? argv[1] : "";
    if (what == "bash") {
        std::cout << BashCompletion();
    } else if (what == "zsh") {
        std::cout << ZshCompletion();
    } else if (what == "markdown") {
        const std::string page{std::istreambuf_iterator<char>(std::cin), {}};
        const HelpBlockPage filled = FillHelpBlocks(page);
        for (const std::string& problem : filled.Problems) {
            std::fprintf(stderr, "regsniper-cli-reference: %s\n", problem.c_str());
        }
        if (!filled.Problems.empty()) {
            return 1;
        }
        std::cout << filled.Text;
    } else {
        std::fputs("usage: regsniper-cli-reference bash|zsh|markdown <PAGE\n", stderr);
        return 2;
    }
    return 0;
}
