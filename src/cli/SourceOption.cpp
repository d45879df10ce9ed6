#include "cli/SourceOption.h"

namespace regsniper::cli {

OptionSpec SourceOption() {
    return Value("--source", "auto|rdap|whois",
                 "where the answer comes from; lookup_source by default");
}

std::optional<LookupSource> TakeSourceOption(CliArgs& args) {
    const auto word = args.TakeOption("--source");
    if (!word) {
        return std::nullopt;
    }
    const auto source = ParseLookupSource(*word);
    if (!source) {
        throw UsageError("--source takes auto, rdap or whois");
    }
    return source;
}

} // namespace regsniper::cli
