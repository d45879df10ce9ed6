// The running watcher's snapshot as a file of the working directory (watch-status.json, mode
// 0600, replaced whole about once a second), so that `watch status` and a desktop that does not
// own the watcher show what the service does now. The JSON holds every field of WatchSnapshot
// and reads back into the same values.
#pragma once
#include "core/watch/WatchSnapshot.h"

#include <optional>
#include <string>
#include <string_view>

namespace regsniper {

inline constexpr const char* kWatchStatusFileName = "watch-status.json";

std::string WatchSnapshotJson(const WatchSnapshot& snapshot);
// Empty for a text that is not such a JSON object.
std::optional<WatchSnapshot> WatchSnapshotFromJson(std::string_view text);

// Replaces the file at `path` atomically; false with `error` set.
bool WriteWatchStatus(const std::string& path, const WatchSnapshot& snapshot, std::string& error);
// Empty when the file is missing or unreadable.
std::optional<WatchSnapshot> ReadWatchStatus(const std::string& path);

} // namespace regsniper
