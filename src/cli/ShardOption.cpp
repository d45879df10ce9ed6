#include "cli/ShardOption.h"

#include <cstdlib>

namespace regsniper::cli {

OptionSpec ShardOption() {
    return Value("--shard", "I/N",
                 "only the domains of shard I of N (auto/N: I from JOB_COMPLETION_INDEX)");
}

std::optional<BatchShard> TakeShardOption(CliArgs& args) {
    const auto text = args.TakeOption("--shard");
    if (!text) {
        return std::nullopt;
    }
    std::string error;
    const auto shard = ParseBatchShard(*text, std::getenv("JOB_COMPLETION_INDEX"), error);
    if (!shard) {
        throw UsageError(error);
    }
    return shard;
}

} // namespace regsniper::cli
