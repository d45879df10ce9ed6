/*
 * Runs the watch loop on a thread of its own and controls it from outside. Start fills a fresh
 * Loop with the callback, the owner lock and the store, then shares it with the thread; Stop
 * raises a flag, wakes the threads and waits until the loop reports its end. The callback is
 * copied at Start, so OnChange has to come first.
 */
#include "core/watch/Watcher.h"

#include "core/watch/WatchLoop.h"

namespace regsniper {

Watcher::Watcher(AppState& state, WatcherOptions options)
    : state_(state), options_(std::move(options)) {}

Watcher::~Watcher() {
    Stop();
}

void Watcher::OnChange(std::function<void(const WatchTargetRow&)> changed) {
    changed_ = std::move(changed);
}

WatcherStart Watcher::Start(std::string& error) {
    if (Running()) {
        return WatcherStart::AlreadyRunning;
    }
    if (loop_ != nullptr) {
        Stop();
    }
    auto loop = std::make_shared<Loop>(state_, options_);
    loop->Changed = changed_;
    bool owned = false;
    loop->Lock = WatchOwnerLock::Take(state_.WorkDir, error, owned);
    if (loop->Lock == nullptr) {
        return owned ? WatcherStart::OwnedElsewhere : WatcherStart::NoStore;
    }
    // A return from here on drops the sole reference to the new loop, so loop_ is set just for a
    // thread that started.
    if (state_.Orders.Store() == nullptr) {
        error = state_.Orders.UnavailableReason();
        return WatcherStart::NoJournal;
    }
    const std::string path =
        options_.StorePath.empty() ? state_.PathInWorkDir(kWatchFileName) : options_.StorePath;
    loop->Store = WatchStore::Open(path, error);
    if (loop->Store == nullptr) {
        return WatcherStart::NoStore;
    }
    loop->Running = true;
    // The thread's own reference keeps the Loop alive while it unlocks the mutex, even if the
    // Watcher is destroyed right after Stop wakes.
    if (!Threads().Start([loop] {
            loop->Run();
            std::lock_guard lock(loop->Mutex);
            loop->Running = false;
            loop->Ended.notify_all();
        })) {
        error = "the watcher's thread cannot be started";
        return WatcherStart::NoStore;
    }
    loop_ = std::move(loop);
    return WatcherStart::Started;
}

void Watcher::Stop() {
    if (loop_ == nullptr) {
        return;
    }
    loop_->Stopping = true;
    Threads().WakeAll();
    std::unique_lock lock(loop_->Mutex);
    loop_->Ended.wait(lock, [&] { return !loop_->Running; });
    lock.unlock();
    loop_->Lock.reset();
}

bool Watcher::Running() const {
    if (loop_ == nullptr) {
        return false;
    }
    std::lock_guard lock(loop_->Mutex);
    return loop_->Running && !loop_->Stopping.load();
}

WatchSnapshot Watcher::Snapshot() const {
    return loop_ != nullptr ? loop_->Snapshot() : WatchSnapshot{};
}

} // namespace regsniper
