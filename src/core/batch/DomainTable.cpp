#include "core/batch/DomainTable.h"

#include "core/platform/TableMemory.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

namespace regsniper {

namespace {
// Blocks grow from 64 KiB, doubling, to 4 MiB on 2 MiB boundaries: a pasted handful of domains
// costs a small allocation, and in a big import, where the system offers huge pages, a block
// costs two page faults instead of a thousand, which is most of the time of such an import.
constexpr size_t kFirstBlockSize = size_t{64} << 10;
constexpr size_t kBlockSize = size_t{4} << 20;
constexpr size_t kGrowingBlocks = 6; // 64 KiB << 6 = 4 MiB
constexpr size_t kBlockAlignment = size_t{2} << 20;
constexpr size_t kFirstStarts = kFirstBlockSize / sizeof(uint64_t);
constexpr size_t kStartsPerBlock = kBlockSize / sizeof(uint64_t);
// The record starts held by the blocks that double, and so where the full-size blocks begin.
constexpr size_t kGrowingStarts = kFirstStarts * ((size_t{1} << kGrowingBlocks) - 1);

uint16_t ReadMask(const char* p) {
    return static_cast<uint16_t>(static_cast<unsigned char>(p[0]) |
                                 (static_cast<unsigned char>(p[1]) << 8));
}

char* WriteMask(char* p, uint16_t mask) {
    *p++ = static_cast<char>(mask & 0xFF);
    *p++ = static_cast<char>(mask >> 8);
    return p;
}

char* WriteText(char* p, std::string_view text) {
    p = DomainTable::WriteLength(p, text.size());
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// Moves `p` past the length, so it is left at the first byte of the text.
size_t ReadLength(const char*& p) {
    size_t length = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*p++);
        length |= static_cast<size_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            return length;
        }
    }
}

size_t BlockSizeAt(size_t index, size_t firstSize, size_t fullSize) {
    return index < kGrowingBlocks ? firstSize << index : fullSize;
}

// The start block holding record `position` and its place there.
std::pair<size_t, size_t> StartPlace(size_t position) {
    if (position < kGrowingStarts) {
        const size_t block = std::bit_width(position / kFirstStarts + 1) - 1;
        return {block, position - kFirstStarts * ((size_t{1} << block) - 1)};
    }
    const size_t rest = position - kGrowingStarts;
    return {kGrowingBlocks + rest / kStartsPerBlock, rest % kStartsPerBlock};
}

// The twelve fields of a record in DomainField order (const or not).
template <class Record> auto FieldsOf(Record& r) {
    return std::array{&r.Domain,   &r.BaiduIndexed, &r.BaiduBacklinks, &r.BaiduWeight,
                      &r.PageRank, &r.FilingNo,     &r.CreateDate,     &r.RegStatus,
                      &r.Attempts, &r.Status,       &r.ExpiryDate,     &r.RegisteredDate};
}
} // namespace

size_t DomainTable::StartsCapacity(size_t blocks) {
    if (blocks <= kGrowingBlocks) {
        return kFirstStarts * ((size_t{1} << blocks) - 1);
    }
    return kGrowingStarts + (blocks - kGrowingBlocks) * kStartsPerBlock;
}

void DomainTable::FreeBlock::operator()(void* block) const {
    FreeTableBlock(block);
}

template <class T> DomainTable::Block<T> DomainTable::NewBlock(size_t count) {
    size_t bytes = count * sizeof(T);
    const bool huge = bytes >= kBlockAlignment;
    if (huge) {
        bytes = (bytes + kBlockAlignment - 1) / kBlockAlignment * kBlockAlignment;
    }
    void* block = AllocateTableBlock(bytes, huge ? kBlockAlignment : 0);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    // Left uninitialised: pages that are never written cost no memory.
    return Block<T>(static_cast<T*>(block));
}

uint64_t& DomainTable::StartAt(size_t position) {
    const auto [block, offset] = StartPlace(position);
    return startBlocks_[block][offset];
}

const uint64_t& DomainTable::StartAt(size_t position) const {
    const auto [block, offset] = StartPlace(position);
    return startBlocks_[block][offset];
}

DomainTable::DomainTable(DomainTable&& other) noexcept {
    swap(other);
}

DomainTable& DomainTable::operator=(DomainTable&& other) noexcept {
    if (this != &other) {
        clear();
        swap(other);
    }
    return *this;
}

void DomainTable::swap(DomainTable& other) noexcept {
    std::swap(blocks_, other.blocks_);
    std::swap(room_, other.room_);
    std::swap(roomEnd_, other.roomEnd_);
    std::swap(lastBlock_, other.lastBlock_);
    std::swap(lastBlockTag_, other.lastBlockTag_);
    std::swap(startBlocks_, other.startBlocks_);
    std::swap(nextStart_, other.nextStart_);
    std::swap(startsEnd_, other.startsEnd_);
    std::swap(size_, other.size_);
}

void DomainTable::clear() {
    DomainTable().swap(*this);
}

void DomainTable::NewBlockFor(size_t bytes) {
    const size_t size = std::max(BlockSizeAt(blocks_.size(), kFirstBlockSize, kBlockSize), bytes);
    blocks_.push_back(NewBlock<char>(size));
    lastBlock_ = room_ = blocks_.back().get();
    roomEnd_ = room_ + size;
    lastBlockTag_ = uint64_t{blocks_.size() - 1} << kOffsetBits;
}

void DomainTable::SeekStarts() {
    const auto [block, offset] = StartPlace(size_);
    const size_t blockSize = BlockSizeAt(block, kFirstStarts, kStartsPerBlock);
    if (block == startBlocks_.size()) {
        startBlocks_.push_back(NewBlock<uint64_t>(blockSize));
    }
    nextStart_ = startBlocks_[block].get() + offset;
    startsEnd_ = startBlocks_[block].get() + blockSize;
}

size_t DomainTable::AppendFields(const DomainFieldTexts& fields) {
    uint16_t mask = 0;
    size_t bytes = 2;
    for (size_t f = 0; f < kDomainFieldCount; ++f) {
        if (!fields[f].empty()) {
            mask |= static_cast<uint16_t>(1u << f);
            bytes += kMaxLengthBytes + fields[f].size();
        }
    }
    char* const start = Room(bytes);
    char* p = WriteMask(start, mask);
    for (const auto& text : fields) {
        if (!text.empty()) {
            p = WriteText(p, text);
        }
    }
    return Commit(p);
}

size_t DomainTable::AppendDomain(std::string_view domain) {
    if (domain.empty()) {
        return AppendFields({});
    }
    char* const text = DomainRoom(domain.size());
    std::memcpy(text, domain.data(), domain.size());
    return CommitDomain(text + domain.size());
}

size_t DomainTable::push_back(const DomainInfo& record) {
    DomainFieldTexts fields;
    const auto in = FieldsOf(record);
    for (size_t f = 0; f < kDomainFieldCount; ++f) {
        fields[f] = *in[f];
    }
    return AppendFields(fields);
}

void DomainTable::Replace(size_t position, const DomainInfo& record) {
    const size_t copy = push_back(record);
    StartAt(position) = StartAt(copy);
    --size_;
    --nextStart_;
}

void DomainTable::erase(size_t position) {
    for (size_t i = position; i + 1 < size_; ++i) {
        StartAt(i) = StartAt(i + 1);
    }
    --size_;
    --nextStart_;
}

const char* DomainTable::RecordStart(size_t position) const {
    const uint64_t start = StartAt(position);
    return blocks_[start >> kOffsetBits].get() + (start & kOffsetMask);
}

std::string_view DomainTable::DomainAtLongStart(uint64_t start) const {
    const char* p = blocks_[start >> kOffsetBits].get() + (start & kOffsetMask) + 2;
    const size_t length = ReadLength(p);
    return {p, length};
}

std::string_view DomainTable::Field(size_t position, DomainField field) const {
    const char* p = RecordStart(position);
    const uint16_t mask = ReadMask(p);
    p += 2;
    const auto wanted = static_cast<unsigned>(field);
    if ((mask & (1u << wanted)) == 0) {
        return {};
    }
    // Ends without a bound on `f` because the wanted bit is known to be set; absent fields have no
    // bytes to skip.
    for (unsigned f = 0;; ++f) {
        if ((mask & (1u << f)) == 0) {
            continue;
        }
        const size_t length = ReadLength(p);
        if (f == wanted) {
            return {p, length};
        }
        p += length;
    }
}

DomainInfo DomainTable::At(size_t position) const {
    DomainInfo r;
    const auto out = FieldsOf(r);
    for (size_t f = 0; f < kDomainFieldCount; ++f) {
        *out[f] = std::string(Field(position, static_cast<DomainField>(f)));
    }
    return r;
}

} // namespace regsniper
