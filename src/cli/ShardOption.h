// The --shard option of the batch command: which part of the list this machine takes.
#pragma once
#include "cli/CliCommand.h"
#include "core/batch/BatchShard.h"

#include <optional>

namespace regsniper::cli {

// The declaration of --shard.
OptionSpec ShardOption();

// Removes "--shard I/N" (or auto/N, the index from JOB_COMPLETION_INDEX); nothing when absent.
// A bad value is a usage error.
std::optional<BatchShard> TakeShardOption(CliArgs& args);

} // namespace regsniper::cli
