// A day's zone file (.zone.gz as CZDS serves it, or plain text) reduced once to the sorted set of
// its registered names, written as a name-set file beside it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace regsniper {

enum class ZoneReduceStatus { Ok, CannotOpen, Corrupt, CannotWrite };

struct ZoneReduceResult {
    ZoneReduceStatus Status = ZoneReduceStatus::Ok;
    std::string Error;
    uint64_t Lines = 0;
    uint64_t Names = 0; // registered names written
    size_t Runs = 0;    // temporary sorted runs the memory budget needed
};

struct ZoneReduceOptions {
    size_t MemoryBytes = size_t{512} << 20; // names held in memory before a run is written
    std::string WorkDir;                    // temporary runs; default: the output's folder
    // Called now and then with the compressed bytes read so far.
    std::function<void(uint64_t)> Progress;
};

// Reads `zonePath` (gzip or plain; a gzip file must end with its intact trailer) of zone `zone`
// and writes its names to `outPath`.
ZoneReduceResult ReduceZoneFile(const std::string& zonePath, const std::string& zone,
                                const std::string& outPath, const ZoneReduceOptions& options = {});

} // namespace regsniper
