// The watcher: one loop that takes every target of watch.db through its states. It looks each
// name up on its schedule (through one rate limiter per look-up server, shared by all targets),
// fires the moment a look-up finds the name free (or at a target's exact moment, armed like the
// scheduled start), orders only through the journal, and stops a target at its first success,
// an ambiguous order, a name registered by someone else or the end of its window. Changes other
// processes make to watch.db are picked up within a second. The desktop program and
// `regsniper-cli watch run` run the same watcher; one process at a time owns a working
// directory's watcher (WatchOwnerLock).
#pragma once
#include "core/watch/WatchSnapshot.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace regsniper {

struct AppState;

struct WatcherOptions {
    // watch.db; empty: the one of the state's working directory.
    std::string StorePath = {};
    // The file the running watcher rewrites with its snapshot (WatchStatusFile.h) about once a
    // second, for `watch status` and a desktop that does not own the watcher; empty: none.
    std::string StatusPath = {};
};

enum class WatcherStart {
    Started,
    AlreadyRunning, // this watcher runs already
    OwnedElsewhere, // another process (or watcher) owns the working directory's watcher
    NoStore,        // watch.db cannot be opened
    NoJournal,      // the order journal cannot be opened: nothing would be ordered
};

class Watcher {
public:
    Watcher(AppState& state, WatcherOptions options = {});
    // Stops it (as Stop does).
    ~Watcher();
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    // Takes the working directory's lock, opens watch.db, resolves the journal's open rows of
    // earlier processes and starts the loop on a thread of its own. `error` says why not.
    WatcherStart Start(std::string& error);

    // Ends the loop: nothing new is looked up or fired; orders in flight are waited for (as the
    // journal waits for them, up to the send time-out) and journaled. Returns once the loop's
    // threads have ended and the lock is given back. Harmless when not running.
    void Stop();

    bool Running() const;

    // A copy of where every target stands now; safe from any thread, while running or not.
    WatchSnapshot Snapshot() const;

    // Called on the loop's thread with each target whose state changed, as it stands now (the
    // CLI prints it, a view takes a new snapshot). Set before Start; it must not block.
    void OnChange(std::function<void(const WatchTargetRow&)> changed);

    struct Loop;

private:
    AppState& state_;
    const WatcherOptions options_;
    std::shared_ptr<Loop> loop_;
    std::function<void(const WatchTargetRow&)> changed_;
};

} // namespace regsniper
