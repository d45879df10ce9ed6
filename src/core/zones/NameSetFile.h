// A sorted, de-duplicated set of domain names in a compact file: a header line, then each name
// front-coded against the one before it (one byte: bytes shared, one byte: bytes that follow,
// then those bytes). Names are at most 255 bytes (a DNS name is at most 253).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace regsniper {

inline constexpr std::string_view kNameSetHeader = "regsniper-names 1\n";

// Writes names given in ascending order; a repeat of the name before is skipped, a name out of
// order or too long is refused.
class NameSetWriter {
public:
    // Opens `path` for writing (replaced when it exists); Ok() says whether that worked.
    explicit NameSetWriter(const std::string& path);
    ~NameSetWriter();
    NameSetWriter(const NameSetWriter&) = delete;
    NameSetWriter& operator=(const NameSetWriter&) = delete;

    bool Ok() const { return file_ != nullptr && !failed_; }
    // False for a name out of order, too long, or a write that failed.
    bool Add(std::string_view name);
    // Flushes and closes; false when anything failed.
    bool Close();
    uint64_t Count() const { return count_; }

private:
    static constexpr size_t kFlushBytes = 1 << 20;
    bool Flush();

    std::FILE* file_ = nullptr;
    std::string last_;
    std::string pending_; // entries not written yet
    uint64_t count_ = 0;
    bool failed_ = false;
};

// Reads a name-set file name by name.
class NameSetReader {
public:
    explicit NameSetReader(const std::string& path);
    ~NameSetReader();
    NameSetReader(const NameSetReader&) = delete;
    NameSetReader& operator=(const NameSetReader&) = delete;

    // False when the file cannot be opened or is not a name-set file.
    bool Ok() const { return file_ != nullptr && !broken_; }
    // The next name into `name`; false at the end or at a broken entry (Ok() then says which).
    bool Next(std::string& name);

private:
    std::FILE* file_ = nullptr;
    std::string last_;
    bool started_ = false;
    bool broken_ = false;
};

} // namespace regsniper
