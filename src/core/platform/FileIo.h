// Whole-file reading and crash-safe replacing of the files the program keeps beside itself.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace regsniper {

// What `fd` gives until its end; nothing on a read error, or (errno EFBIG) when more than
// maxBytes arrive.
std::optional<std::string> ReadToEnd(int fd, size_t maxBytes = SIZE_MAX);

// Every byte of the file; nothing when it cannot be opened or read (a folder counts as
// unreadable).
std::optional<std::string> ReadWholeFile(const std::string& path);

// What a save does when `path` is a symbolic link: replace the file it points to (beside it; the
// link stays), or replace the link itself with a file (for a file nobody links on purpose, such
// as a backup, where a planted link must not send the bytes elsewhere).
enum class AtLink { WriteTarget, ReplaceLink };

// Replaces the file in one step: the bytes go to a temporary file in the same folder (readable
// and writable by the owner only, created new, so no link is followed there), are flushed to the
// disk, and the temporary file is renamed over `path`. On any failure the old file is left as it
// was and no temporary file remains; the system's reason is put in `error`.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error,
                         AtLink atLink = AtLink::WriteTarget);

// Deletes the temporary files that a save of `path` killed part-way left beside it (they may
// hold API keys). A save running meanwhile in another process keeps its own.
void RemoveStaleTemporaries(const std::string& path);

// True when the file exists and may not be written: no write permission bit at all, or no
// write access for this process.
bool IsWriteProtected(const std::string& path);

} // namespace regsniper
