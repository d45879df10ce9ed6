#include "core/zones/ZoneReduce.h"

#include "core/zones/NameSorter.h"
#include "core/zones/ZoneRecords.h"

#include <cstring>
#include <filesystem>
#include <zlib.h>

namespace regsniper {

namespace {

constexpr unsigned kChunk = 1 << 20;

// gzip's own reader: it reads plain files too, checks the trailer's CRC and length at the end,
// and reads a file of several gzip members whole.
class GzipFile {
public:
    explicit GzipFile(const std::string& path) : file_(gzopen(path.c_str(), "rb")) {
        if (file_ != nullptr) {
            gzbuffer(file_, kChunk);
        }
    }
    ~GzipFile() {
        if (file_ != nullptr) {
            gzclose(file_);
        }
    }
    GzipFile(const GzipFile&) = delete;
    GzipFile& operator=(const GzipFile&) = delete;

    bool Open() const { return file_ != nullptr; }
    // Bytes read into `buffer`; 0 at the end; -1 on a broken file (Error() says why).
    int Read(char* buffer, unsigned size) { return gzread(file_, buffer, size); }
    std::string Error() {
        int code = Z_OK;
        const char* text = gzerror(file_, &code);
        return text != nullptr && *text != '\0' ? text : "read error";
    }
    // A gzip file that ended before its trailer reads as a short file, then says so here.
    bool EndedEarly() {
        int code = Z_OK;
        gzerror(file_, &code);
        return code != Z_OK;
    }
    uint64_t CompressedOffset() const { return static_cast<uint64_t>(gzoffset(file_)); }

private:
    gzFile file_;
};

} // namespace

ZoneReduceResult ReduceZoneFile(const std::string& zonePath, const std::string& zone,
                                const std::string& outPath, const ZoneReduceOptions& options) {
    ZoneReduceResult result;
    GzipFile in(zonePath);
    if (!in.Open()) {
        result.Status = ZoneReduceStatus::CannotOpen;
        result.Error = "cannot open " + zonePath;
        return result;
    }
    std::string workDir = options.WorkDir;
    if (workDir.empty()) {
        workDir = std::filesystem::path(outPath).parent_path().string();
        if (workDir.empty()) {
            workDir = ".";
        }
    }
    NameSorter sorter(workDir, options.MemoryBytes);
    ZoneRecords records(zone);
    bool sorterFailed = false;
    const auto keep = [&](std::string_view name) { sorterFailed |= !sorter.Add(name); };

    std::string buffer(kChunk, '\0');
    std::string carry; // a line cut by the end of a chunk
    for (;;) {
        const int got = in.Read(buffer.data(), kChunk);
        if (got < 0) {
            result.Status = ZoneReduceStatus::Corrupt;
            result.Error = zonePath + ": " + in.Error();
            return result;
        }
        if (got == 0) {
            if (in.EndedEarly()) {
                result.Status = ZoneReduceStatus::Corrupt;
                result.Error = zonePath + ": " + in.Error();
                return result;
            }
            break;
        }
        std::string_view chunk(buffer.data(), static_cast<size_t>(got));
        while (!chunk.empty()) {
            const void* found = std::memchr(chunk.data(), '\n', chunk.size());
            if (found == nullptr) {
                carry.append(chunk);
                break;
            }
            const size_t end = static_cast<const char*>(found) - chunk.data();
            ++result.Lines;
            if (carry.empty()) {
                records.Line(chunk.substr(0, end), keep);
            } else {
                carry.append(chunk.substr(0, end));
                records.Line(carry, keep);
                carry.clear();
            }
            chunk.remove_prefix(end + 1);
        }
        if (sorterFailed) {
            result.Status = ZoneReduceStatus::CannotWrite;
            result.Error = sorter.Error();
            return result;
        }
        if (options.Progress) {
            options.Progress(in.CompressedOffset());
        }
    }
    if (!carry.empty()) {
        ++result.Lines;
        records.Line(carry, keep);
    }
    result.Runs = sorter.Runs();
    if (sorterFailed || !sorter.Finish(outPath)) {
        result.Status = ZoneReduceStatus::CannotWrite;
        result.Error = sorter.Error();
        return result;
    }
    result.Names = sorter.Written();
    return result;
}

} // namespace regsniper
