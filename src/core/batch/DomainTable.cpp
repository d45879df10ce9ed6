#include "core/batch/DomainTable.h"

#include <cstring>

namespace regsniper {

namespace {
uint16_t ReadMask(const char* p) {
    return static_cast<uint16_t>(static_cast<unsigned char>(p[0]) |
                                 (static_cast<unsigned char>(p[1]) << 8));
}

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

// The twelve fields of a record in DomainField order (const or not).
template <class Record> auto FieldsOf(Record& r) {
    return std::array{&r.Domain,   &r.BaiduIndexed, &r.BaiduBacklinks, &r.BaiduWeight,
                      &r.PageRank, &r.FilingNo,     &r.CreateDate,     &r.RegStatus,
                      &r.Attempts, &r.Status,       &r.ExpiryDate,     &r.RegisteredDate};
}
} // namespace

void DomainTable::clear() {
    std::vector<uint64_t>().swap(starts_);
    std::string().swap(bytes_);
}

void DomainTable::AppendLength(size_t length) {
    while (length >= 0x80) {
        bytes_.push_back(static_cast<char>((length & 0x7F) | 0x80));
        length >>= 7;
    }
    bytes_.push_back(static_cast<char>(length));
}

size_t DomainTable::AppendFields(const DomainFieldTexts& fields) {
    uint16_t mask = 0;
    for (size_t f = 0; f < kDomainFieldCount; ++f) {
        if (!fields[f].empty()) {
            mask |= static_cast<uint16_t>(1u << f);
        }
    }
    starts_.push_back(bytes_.size());
    bytes_.push_back(static_cast<char>(mask & 0xFF));
    bytes_.push_back(static_cast<char>(mask >> 8));
    for (const auto& text : fields) {
        if (!text.empty()) {
            AppendLength(text.size());
            bytes_.append(text);
        }
    }
    return starts_.size() - 1;
}

size_t DomainTable::AppendDomain(std::string_view domain) {
    DomainFieldTexts fields{};
    fields[0] = domain;
    return AppendFields(fields);
}

size_t DomainTable::push_back(const DomainInfo& record) {
    DomainFieldTexts fields;
    const auto in = FieldsOf(record);
    for (size_t f = 0; f < kDomainFieldCount; ++f) {
        fields[f] = *in[f];
    }
    return AppendFields(fields);
}

void DomainTable::erase(size_t position) {
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(position));
}

std::string_view DomainTable::Field(size_t position, DomainField field) const {
    const char* p = bytes_.data() + starts_[position];
    const uint16_t mask = ReadMask(p);
    p += 2;
    const auto wanted = static_cast<unsigned>(field);
    if ((mask & (1u << wanted)) == 0) {
        return {};
    }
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
