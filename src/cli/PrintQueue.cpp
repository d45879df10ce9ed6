#include "cli/PrintQueue.h"

#include "core/platform/PatientWrite.h"
#include "core/runtime/ThreadRegistry.h"

#include <algorithm>
#include <cstdio>

namespace regsniper::cli {

namespace {

// How often a writer waiting for the reader looks whether it should give up.
constexpr int kPollMs = 50;

size_t LinesOf(const std::string& text) {
    return std::max<size_t>(1, static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
}

} // namespace

std::shared_ptr<PrintQueue> PrintQueue::Make(int fd, size_t byteLimit) {
    std::fflush(stdout); // what the command printed before keeps its place
    return std::shared_ptr<PrintQueue>(new PrintQueue(fd, byteLimit));
}

void PrintQueue::Print(std::string text) {
    if (text.empty()) {
        return;
    }
    std::lock_guard lock(mutex_);
    if (queuedBytes_ + text.size() > byteLimit_) {
        droppedLines_ += LinesOf(text);
        return;
    }
    queuedBytes_ += text.size();
    queue_.push_back(std::move(text));
    if (printing_ || finishing_) {
        return;
    }
    // The thread lives only while there is something to print; the engine threads and the event
    // deliveries that print are counted, so the program's stop waits for it, and it parks what
    // is left when the program stops while the reader takes nothing.
    printing_ = Threads().StartDelivery([self = shared_from_this()] { self->PrintQueued(); });
}

void PrintQueue::PrintQueued() {
    std::unique_lock lock(mutex_);
    WriteQueued(lock, [this] { return finishing_ || Threads().Stopping(); });
    printing_ = false;
    idle_.notify_all();
}

bool PrintQueue::WriteQueued(std::unique_lock<std::mutex>& lock,
                             const std::function<bool()>& stop) {
    while (!queue_.empty()) {
        // The front text stays queued while it is written, so a writer that gives up leaves it
        // where the next one goes on.
        const std::string& front = queue_.front();
        const size_t offset = frontWritten_;
        lock.unlock();
        const long written =
            WritePatiently(fd_, front.data() + offset, front.size() - offset, kPollMs);
        lock.lock();
        if (written < 0) {
            // Nobody will ever read it: what is left is dropped.
            for (const auto& text : queue_) {
                droppedLines_ += LinesOf(text);
            }
            queue_.clear();
            queuedBytes_ = 0;
            frontWritten_ = 0;
            return true;
        }
        frontWritten_ += static_cast<size_t>(written);
        if (frontWritten_ == queue_.front().size()) {
            queuedBytes_ -= queue_.front().size();
            queue_.pop_front();
            frontWritten_ = 0;
        } else if (written == 0 && stop()) {
            return false;
        }
    }
    return true;
}

void PrintQueue::Finish(const std::function<bool()>& giveUp) {
    std::unique_lock lock(mutex_);
    finishing_ = true;
    idle_.wait(lock, [&] { return !printing_; });
    if (!WriteQueued(lock, giveUp)) {
        for (const auto& text : queue_) {
            droppedLines_ += LinesOf(text);
        }
    }
    if (droppedLines_ != 0) {
        std::fprintf(stderr, "regsniper-cli: stdout was not read in time: %llu lines dropped\n",
                     static_cast<unsigned long long>(droppedLines_));
    }
}

uint64_t PrintQueue::DroppedLines() const {
    std::lock_guard lock(mutex_);
    return droppedLines_;
}

} // namespace regsniper::cli
