// Splitting one domain list over N machines without a coordinator: each machine keeps the names
// whose stable hash falls on its index, so together they try every name exactly once, whatever
// the order of the list each was given.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace regsniper {

struct BatchShard {
    uint64_t Index = 0; // 0 .. Count-1
    uint64_t Count = 1;
};

// FNV-1a, 64 bits: the same on every machine, compiler and run.
uint64_t Fnv1a64(std::string_view bytes);

// True when the domain belongs to the shard: the hash of its ASCII-lower-cased name modulo
// Count equals Index ("ABC.com" and "abc.com" are one name and land together).
bool InShard(std::string_view domain, const BatchShard& shard);

// "I/N" with whole numbers 0 <= I < N; "auto/N" takes I from `jobIndex` (the index a Kubernetes
// Indexed Job gives each pod in JOB_COMPLETION_INDEX; nullptr when unset). Nothing, with the
// reason in `error`, for anything else.
std::optional<BatchShard> ParseBatchShard(std::string_view text, const char* jobIndex,
                                          std::string& error);

} // namespace regsniper
