/*
 * Judges a watcher from its snapshot and returns the first problem found, testing the loop before
 * the clock.
 */
#include "core/watch/WatchHealth.h"

namespace regsniper {

namespace {

std::string Seconds(int64_t ms) {
    // Whole seconds, rounded down: 12,900 ms reads "12 s".
    return std::to_string(ms / 1000) + " s";
}

} // namespace

WatchHealth HealthOf(const WatchSnapshot& snapshot, int64_t nowMs) {
    if (!snapshot.LoopAlive) {
        return {false, "watch loop not running"};
    }
    if (nowMs - snapshot.LastPollMs > kWatchLoopStaleMs) {
        return {false, "watch loop silent for " + Seconds(nowMs - snapshot.LastPollMs)};
    }
    // Zero stands for no check yet; without this test the age would be counted from time zero.
    if (snapshot.ClockCheckedMs == 0) {
        return {false, "clock not checked yet"};
    }
    if (nowMs - snapshot.ClockCheckedMs > kWatchClockFreshMs) {
        return {false, "clock last checked " + Seconds(nowMs - snapshot.ClockCheckedMs) + " ago"};
    }
    return {true, "ok"};
}

} // namespace regsniper
