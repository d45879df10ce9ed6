// `AllDomains`: the imported domain records, packed for lists of millions of lines. Each record
// is stored as its non-empty fields back to back in large byte blocks, with one 8-byte position
// per record, so a plain-list record costs its domain text plus about 11 bytes instead of
// twelve string objects (384 bytes), and a growing list never copies what it holds. Records are
// read back as string views or as whole DomainInfo.
#pragma once
#include "core/batch/DomainInfo.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace regsniper {

// The twelve fields of DomainInfo, in their order.
enum class DomainField : uint8_t {
    Domain,
    BaiduIndexed,
    BaiduBacklinks,
    BaiduWeight,
    PageRank,
    FilingNo,
    CreateDate,
    RegStatus,
    Attempts,
    Status,
    ExpiryDate,
    RegisteredDate,
};
constexpr size_t kDomainFieldCount = 12;

using DomainFieldTexts = std::array<std::string_view, kDomainFieldCount>;

class DomainTable {
public:
    DomainTable() = default;
    // A table moved from is left empty.
    DomainTable(DomainTable&& other) noexcept;
    DomainTable& operator=(DomainTable&& other) noexcept;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Removes every record and gives the memory back.
    void clear();

    // Appends one record and returns its position.
    size_t push_back(const DomainInfo& record);
    size_t AppendFields(const DomainFieldTexts& fields);
    // A record whose only non-empty field is `Domain` (the plain-list import).
    size_t AppendDomain(std::string_view domain);
    // The same record written in place, for an import that makes the domain as it copies it:
    // DomainRoom gives room for a domain of `length` (> 0) bytes, CommitDomain appends the
    // record once they are written. Without the commit, the next append writes over them.
    char* DomainRoom(size_t length) {
        char* const start = Room(2 + kMaxLengthBytes + length);
        start[0] = static_cast<char>(1u << static_cast<unsigned>(DomainField::Domain)); // the mask
        start[1] = 0;
        return WriteLength(start + 2, length);
    }
    size_t CommitDomain(char* end) { return Commit(end); }

    // A record's field length as it is stored (a varint of at most kMaxLengthBytes bytes);
    // returns the byte after it.
    static char* WriteLength(char* p, size_t length) {
        while (length >= 0x80) {
            *p++ = static_cast<char>((length & 0x7F) | 0x80);
            length >>= 7;
        }
        *p++ = static_cast<char>(length);
        return p;
    }
    static constexpr size_t kMaxLengthBytes = 10; // a 64-bit varint

    // Puts `record` in place of the record at `position` (the old bytes stay behind unreferenced,
    // as an erased record's do).
    void Replace(size_t position, const DomainInfo& record);

    // Removes the record at `position`; the records behind it move up by one.
    void erase(size_t position);

    std::string_view Field(size_t position, DomainField field) const;
    std::string_view Domain(size_t position) const { return Field(position, DomainField::Domain); }
    DomainInfo At(size_t position) const;

    // Calls `visit(position, domain)` for every record in order: the walk of a filter, without
    // looking each position up on its own.
    template <class Visit> void ForEachDomain(Visit&& visit) const {
        size_t position = 0;
        for (size_t block = 0; position < size_; ++block) {
            const uint64_t* start = startBlocks_[block].get();
            const size_t end = std::min(size_, StartsCapacity(block + 1));
            for (; position < end; ++position, ++start) {
                visit(position, DomainAtStart(*start));
            }
        }
    }

private:
    struct FreeBlock {
        void operator()(void* block) const;
    };
    template <class T> using Block = std::unique_ptr<T[], FreeBlock>;
    template <class T> static Block<T> NewBlock(size_t count);

    uint64_t& StartAt(size_t position);
    const uint64_t& StartAt(size_t position) const;

    void swap(DomainTable& other) noexcept;

    // Room for `bytes` bytes at the end of the last block, a new block when it is full.
    char* Room(size_t bytes) {
        if (static_cast<size_t>(roomEnd_ - room_) < bytes) {
            NewBlockFor(bytes);
        }
        return room_;
    }
    void NewBlockFor(size_t bytes);
    // Records the record just written at Room()'s pointer, up to `end`; returns its position.
    size_t Commit(char* end) {
        if (nextStart_ == startsEnd_) {
            SeekStarts();
        }
        *nextStart_++ = lastBlockTag_ | static_cast<uint64_t>(room_ - lastBlock_);
        room_ = end;
        return size_++;
    }
    // Points nextStart_ at the start of record size_, in a new start block when it needs one.
    void SeekStarts();
    const char* RecordStart(size_t position) const;
    // The record starts that `blocks` start blocks hold.
    static size_t StartsCapacity(size_t blocks);

    // The domain of the record at `start` (a value of the start blocks).
    std::string_view DomainAtStart(uint64_t start) const {
        const auto* p = reinterpret_cast<const unsigned char*>(blocks_[start >> kOffsetBits].get() +
                                                               (start & kOffsetMask));
        if ((p[0] & (1u << static_cast<unsigned>(DomainField::Domain))) == 0) {
            return {};
        }
        // The usual domain's length is one byte; a longer one takes the general reading.
        if (p[2] < 0x80) {
            return {reinterpret_cast<const char*>(p + 3), p[2]};
        }
        return DomainAtLongStart(start);
    }
    std::string_view DomainAtLongStart(uint64_t start) const;

    static constexpr int kOffsetBits = 40;
    static constexpr uint64_t kOffsetMask = (uint64_t{1} << kOffsetBits) - 1;

    // Per record: a 2-byte mask of the non-empty fields, then for each of them a varint length
    // and the bytes. Erased records stay behind as unreferenced bytes until clear().
    std::vector<Block<char>> blocks_;
    // Where the next record goes in the last block and where that block ends; its start and
    // its index in the upper bits of a record start.
    char* room_ = nullptr;
    char* roomEnd_ = nullptr;
    char* lastBlock_ = nullptr;
    uint64_t lastBlockTag_ = 0;
    // Block index (upper 24 bits) and offset in the block (lower 40 bits) of each record, in
    // blocks of their own, so that growing never copies the positions already there.
    std::vector<Block<uint64_t>> startBlocks_;
    // Where the start of the next record goes, and the end of its start block.
    uint64_t* nextStart_ = nullptr;
    uint64_t* startsEnd_ = nullptr;
    size_t size_ = 0;
};

} // namespace regsniper
