/*
 * Declares the --shard option and parses its value with the job index from the environment.
 */
#include "cli/ShardOption.h"

#include <cstdlib>

namespace regsniper::cli {

OptionSpec ShardOption() {
    return Value("--shard", "I/N",
                 "only the domains of shard I of N (auto/N: I from JOB_COMPLETION_INDEX)");
}

std::optional<BatchShard> TakeShardOption(CliArgs& args) {
    return args.TakeParsed("--shard", [](const std::string& text, std::string& error) {
        // getenv gives null when the variable is unset, and that null is passed on.
        return ParseBatchShard(text, std::getenv("JOB_COMPLETION_INDEX"), error);
    });
}

} // namespace regsniper::cli
