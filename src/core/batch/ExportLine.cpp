#include "core/batch/ExportLine.h"

#include "core/batch/ExportedFields.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace regsniper {

namespace {

constexpr std::string_view kTagStart = "<qiv_";
static_assert(std::all_of(kExportedFields.begin(), kExportedFields.end(),
                          [](const ExportedField& f) { return f.Tag.size() >= 8; }));

// For each byte value, the tags whose name begins with it (bit t for kExportedFields[t]).
static_assert(kExportedFields.size() <= 8);
constexpr std::array<uint8_t, 256> MakeTagsByFirstByte() {
    std::array<uint8_t, 256> tags{};
    for (size_t t = 0; t < kExportedFields.size(); ++t) {
        tags[static_cast<unsigned char>(kExportedFields[t].Tag[kTagStart.size()])] |=
            static_cast<uint8_t>(1u << t);
    }
    return tags;
}
constexpr auto kTagsByFirstByte = MakeTagsByFirstByte();

// Whether `text` starts with `tag` (eight bytes or more), compared a word at a time, the last
// word overlapping the one before.
bool StartsWithTag(std::string_view text, std::string_view tag) {
    if (text.size() < tag.size()) {
        return false;
    }
    const auto wordsDiffer = [&](size_t at) {
        uint64_t a, b;
        std::memcpy(&a, text.data() + at, 8);
        std::memcpy(&b, tag.data() + at, 8);
        return a != b;
    };
    for (size_t at = 0; at + 8 < tag.size(); at += 8) {
        if (wordsDiffer(at)) {
            return false;
        }
    }
    return !wordsDiffer(tag.size() - 8);
}

// Where the next "<qiv_" starts at `from` or after it, or npos.
size_t NextTagStart(std::string_view line, size_t from) {
    for (size_t at = line.find('<', from); at != std::string_view::npos;
         at = line.find('<', at + 1)) {
        if (line.size() - at >= kTagStart.size() &&
            std::memcmp(line.data() + at, kTagStart.data(), kTagStart.size()) == 0) {
            return at;
        }
    }
    return std::string_view::npos;
}

} // namespace

DomainFieldTexts ParseExportLine(std::string_view line) {
    DomainFieldTexts fields{};
    unsigned notFound = (1u << kExportedFields.size()) - 1;
    for (size_t at = NextTagStart(line, 0); at != std::string_view::npos && notFound != 0;
         at = NextTagStart(line, at + 1)) {
        const std::string_view rest = line.substr(at);
        if (rest.size() <= kTagStart.size()) {
            break;
        }
        // The byte after "<qiv_" leaves one to four tags to compare whole.
        unsigned candidates =
            kTagsByFirstByte[static_cast<unsigned char>(rest[kTagStart.size()])] & notFound;
        for (; candidates != 0; candidates &= candidates - 1) {
            const auto t = static_cast<size_t>(std::countr_zero(candidates));
            const std::string_view tag = kExportedFields[t].Tag;
            if (!StartsWithTag(rest, tag)) {
                continue;
            }
            // No tag starts another: this is the one.
            notFound &= ~(1u << t);
            const size_t valueStart = at + tag.size();
            const size_t close = line.find('>', valueStart);
            if (close != std::string_view::npos) {
                fields[static_cast<size_t>(kExportedFields[t].Field)] =
                    line.substr(valueStart, close - valueStart);
            }
            break;
        }
    }
    return fields;
}

} // namespace regsniper
