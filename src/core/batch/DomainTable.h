// `AllDomains`: the imported domain records, packed for lists of millions of lines. Each record
// is stored as its non-empty fields back to back in large byte blocks, with one 8-byte position
// per record, so a plain-list record costs its domain text plus about 11 bytes instead of
// twelve string objects (384 bytes), and a growing list never copies what it holds. Records are
// read back as string views or as whole DomainInfo.
#pragma once
#include "core/batch/DomainInfo.h"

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
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Removes every record and gives the memory back.
    void clear();

    // Appends one record and returns its position.
    size_t push_back(const DomainInfo& record);
    size_t AppendFields(const DomainFieldTexts& fields);
    // A record whose only non-empty field is `Domain` (the plain-list import).
    size_t AppendDomain(std::string_view domain);

    // Puts `record` in place of the record at `position` (the old bytes stay behind unreferenced,
    // as an erased record's do).
    void Replace(size_t position, const DomainInfo& record);

    // Removes the record at `position`; the records behind it move up by one.
    void erase(size_t position);

    std::string_view Field(size_t position, DomainField field) const;
    std::string_view Domain(size_t position) const { return Field(position, DomainField::Domain); }
    DomainInfo At(size_t position) const;

private:
    struct FreeBlock {
        void operator()(void* block) const;
    };
    template <class T> using Block = std::unique_ptr<T[], FreeBlock>;
    template <class T> static Block<T> NewBlock(size_t count);

    uint64_t& StartAt(size_t position);
    const uint64_t& StartAt(size_t position) const;

    // Room for `bytes` bytes at the end of the last block, a new block when it is full.
    char* Room(size_t bytes);
    // Records the record just written at Room()'s pointer, `bytes` long; returns its position.
    size_t Commit(size_t bytes);
    const char* RecordStart(size_t position) const;

    // Per record: a 2-byte mask of the non-empty fields, then for each of them a varint length
    // and the bytes. Erased records stay behind as unreferenced bytes until clear().
    std::vector<Block<char>> blocks_;
    size_t lastUsed_ = 0;
    size_t lastSize_ = 0;
    // Block index (upper 24 bits) and offset in the block (lower 40 bits) of each record, in
    // blocks of their own, so that growing never copies the positions already there.
    std::vector<Block<uint64_t>> startBlocks_;
    size_t size_ = 0;
};

} // namespace regsniper
