// What a command prints on stdout while its engines run (log entries, cell lines, JSON lines)
// goes through this queue and is written by a thread of its own: a stdout nobody reads (a pipe
// read late, a terminal paused with Ctrl-S, a stuck log collector) then holds back no engine,
// no lock and no other consumer of the events. The queue is bounded: when it is full, a text is
// dropped and its lines counted; Finish says the count on stderr.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace regsniper::cli {

class PrintQueue : public std::enable_shared_from_this<PrintQueue> {
public:
    // Bytes waiting to be printed at most.
    static constexpr size_t kByteLimit = 8 << 20;

    // Writes to descriptor `fd` (stdout unless a test says otherwise).
    static std::shared_ptr<PrintQueue> Make(int fd = 1, size_t byteLimit = kByteLimit);

    // From any thread; never waits for the reader.
    void Print(std::string text);

    // Once the engines have ended (their last words queued): waits for the printing thread,
    // writes what is left, waiting for the reader until `giveUp()` turns true, and says on
    // stderr how many lines were dropped, if any.
    void Finish(const std::function<bool()>& giveUp);

    uint64_t DroppedLines() const;

private:
    PrintQueue(int fd, size_t byteLimit) : fd_(fd), byteLimit_(byteLimit) {}

    void PrintQueued();
    // Writes the queue's front texts until the queue is empty (true) or `stop()` turns true
    // while the reader takes nothing (false: the rest stays queued, a text possibly half done).
    bool WriteQueued(std::unique_lock<std::mutex>& lock, const std::function<bool()>& stop);

    const int fd_;
    const size_t byteLimit_;
    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<std::string> queue_;
    size_t queuedBytes_ = 0;
    size_t frontWritten_ = 0; // bytes of the front text already written
    uint64_t droppedLines_ = 0;
    bool printing_ = false;  // a printing thread is live
    bool finishing_ = false; // Finish took over: the thread leaves the rest to it
};

} // namespace regsniper::cli
