#include "core/zones/ZoneReduce.h"

#include "core/runtime/ThreadRegistry.h"
#include "core/zones/NameSorter.h"
#include "core/zones/ZoneRecords.h"

#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <zlib.h>

namespace regsniper {

namespace {

constexpr unsigned kChunk = 1 << 20;
constexpr size_t kChunksAhead = 4; // inflated chunks waiting for the parser, at most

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

// The inflated chunks, read on a thread of their own while the caller parses the ones before:
// inflating and parsing each take about half of the work.
struct ChunkQueue {
    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<std::string> Ready;
    bool Ended = false;      // no more chunks come (end of file or an error)
    bool Abandoned = false;  // the parser gave up: the reader stops
    bool ReaderDone = false; // the reader thread has ended and touches nothing more
    std::string Error;       // why the file broke; empty at a clean end
    uint64_t Compressed = 0; // compressed bytes read so far
};

void ReadChunks(GzipFile& in, ChunkQueue& queue) {
    for (;;) {
        std::string chunk(kChunk, '\0');
        const int got = in.Read(chunk.data(), kChunk);
        std::unique_lock lock(queue.Mutex);
        if (got <= 0 || queue.Abandoned || Threads().Stopping()) {
            if (got < 0 || (got == 0 && in.EndedEarly())) {
                queue.Error = in.Error();
            } else if (got > 0 || Threads().Stopping()) {
                queue.Error = "stopped";
            }
            queue.Ended = true;
            queue.Changed.notify_all();
            return;
        }
        chunk.resize(static_cast<size_t>(got));
        queue.Compressed = in.CompressedOffset();
        queue.Changed.wait(lock,
                           [&] { return queue.Ready.size() < kChunksAhead || queue.Abandoned; });
        queue.Ready.push_back(std::move(chunk));
        queue.Changed.notify_all();
    }
}

} // namespace

ZoneReduceResult ReduceZoneFile(const std::string& zonePath, const std::string& zone,
                                const std::string& outPath, const ZoneReduceOptions& options) {
    ZoneReduceResult result;
    auto file = std::make_shared<GzipFile>(zonePath);
    if (!file->Open()) {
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

    // The reader runs on its own thread and owns `in` until it says it is done.
    auto queue = std::make_shared<ChunkQueue>();
    const bool reading = Threads().Start([queue, file] {
        ReadChunks(*file, *queue);
        std::lock_guard lock(queue->Mutex);
        queue->ReaderDone = true;
        queue->Changed.notify_all();
    });
    if (!reading) {
        result.Status = ZoneReduceStatus::CannotOpen;
        result.Error = "the program is stopping";
        return result;
    }
    const auto finishReader = [&] {
        std::unique_lock lock(queue->Mutex);
        queue->Abandoned = true;
        queue->Changed.notify_all();
        queue->Changed.wait(lock, [&] { return queue->ReaderDone; });
    };
    std::string carry; // a line cut by the end of a chunk
    for (;;) {
        std::string buffer;
        uint64_t compressed = 0;
        {
            std::unique_lock lock(queue->Mutex);
            queue->Changed.wait(lock, [&] { return !queue->Ready.empty() || queue->Ended; });
            if (queue->Ready.empty()) {
                if (!queue->Error.empty()) {
                    result.Status = ZoneReduceStatus::Corrupt;
                    result.Error = zonePath + ": " + queue->Error;
                }
                break;
            }
            buffer = std::move(queue->Ready.front());
            queue->Ready.pop_front();
            compressed = queue->Compressed;
            queue->Changed.notify_all();
        }
        std::string_view chunk(buffer);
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
            finishReader();
            result.Status = ZoneReduceStatus::CannotWrite;
            result.Error = sorter.Error();
            return result;
        }
        if (options.Progress) {
            options.Progress(compressed);
        }
    }
    finishReader();
    if (result.Status != ZoneReduceStatus::Ok) {
        return result;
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
