// `AllDomains`: the imported domain records, packed for lists of millions of lines. Each record
// is stored as its non-empty fields back to back in one byte arena, with one 8-byte offset per
// record, so a plain-list record costs its domain text plus about 11 bytes instead of twelve
// string objects (384 bytes). Records are read back as string views or as whole DomainInfo.
#pragma once
#include "core/batch/DomainInfo.h"

#include <array>
#include <cstddef>
#include <cstdint>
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
    size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    // Removes every record and gives the memory back.
    void clear();

    // Appends one record and returns its position.
    size_t push_back(const DomainInfo& record);
    size_t AppendFields(const DomainFieldTexts& fields);
    // A record whose only non-empty field is `Domain` (the plain-list import).
    size_t AppendDomain(std::string_view domain);

    // Removes the record at `position`; the records behind it move up by one.
    void erase(size_t position);

    std::string_view Field(size_t position, DomainField field) const;
    std::string_view Domain(size_t position) const { return Field(position, DomainField::Domain); }
    DomainInfo At(size_t position) const;

private:
    void AppendLength(size_t length);

    std::vector<uint64_t> starts_; // where each record begins in bytes_
    // Per record: a 2-byte mask of the non-empty fields, then for each of them a varint length
    // and the bytes. Erased records stay behind as unreferenced bytes until clear().
    std::string bytes_;
};

} // namespace regsniper
