/*
 * Decides from the name alone which domains a machine keeps, and reads the setting that gives its
 * share. ParseBatchShard turns the text into an index and a count; InShard then tests a name
 * against that pair. Nothing is stored between calls, so machines agree without talking to each
 * other as long as they use the same count.
 */
#include "core/batch/BatchShard.h"

#include <charconv>

namespace regsniper {

namespace {

constexpr uint64_t kFnvOffsetBasis = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// Digits only, the whole text.
std::optional<uint64_t> ReadWhole(std::string_view text) {
    uint64_t value = 0;
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    // A value beyond 64 bits comes back as an error, and reading stops at the first non-digit, so
    // the end test below is what refuses "12x".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

uint64_t Fnv1a64(std::string_view bytes) {
    uint64_t hash = kFnvOffsetBasis;
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= kFnvPrime;
    }
    return hash;
}

bool InShard(std::string_view domain, const BatchShard& shard) {
    std::string lower(domain);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    // Count must not be zero, which ParseBatchShard ensures; the default shard, 0 of 1, takes
    // every name.
    return Fnv1a64(lower) % shard.Count == shard.Index;
}

std::optional<BatchShard> ParseBatchShard(std::string_view text, const char* jobIndex,
                                          std::string& error) {
    const size_t slash = text.find('/');
    const std::string_view indexText = text.substr(0, slash);
    const auto count =
        slash == std::string_view::npos ? std::nullopt : ReadWhole(text.substr(slash + 1));
    if (!count || *count == 0) {
        error = "--shard takes I/N or auto/N with a whole number N of at least 1";
        return std::nullopt;
    }
    const bool fromJob = indexText == "auto";
    if (fromJob && jobIndex == nullptr) {
        error = "--shard auto/N needs JOB_COMPLETION_INDEX";
        return std::nullopt;
    }
    const auto index = ReadWhole(fromJob ? std::string_view(jobIndex) : indexText);
    // Indexes start at 0: "7/8" is the last shard of eight, and "8/8" is refused.
    if (!index || *index >= *count) {
        error = "--shard index must be a whole number below " + std::to_string(*count) +
                (fromJob ? " (JOB_COMPLETION_INDEX=" + std::string(jobIndex) + ")" : "");
        return std::nullopt;
    }
    return BatchShard{*index, *count};
}

} // namespace regsniper
