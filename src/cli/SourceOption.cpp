/*
 * Declares the --source option and turns its word into a lookup source.
 */
#include "cli/SourceOption.h"

namespace regsniper::cli {

OptionSpec SourceOption() {
    return Value("--source", "auto|rdap|whois",
                 "where the answer comes from; lookup_source by default");
}

std::optional<LookupSource> TakeSourceOption(CliArgs& args) {
    return args.TakeParsed("--source", [](const std::string& word, std::string& error) {
        // Set up front, because ParseLookupSource gets only the word and cannot fill in a message.
        error = "--source takes auto, rdap or whois";
        return ParseLookupSource(word);
    });
}

} // namespace regsniper::cli
