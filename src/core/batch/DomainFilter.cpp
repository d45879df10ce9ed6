#include "core/batch/DomainFilter.h"

#include "core/app/AppState.h"
#include "core/batch/AllDomainsList.h"
#include "core/text/Numbers.h"
#include "core/text/Strings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

namespace regsniper {

// The order matters: the boxes with texts come first, since the suffix test walks only those
// before "其它". Matching is by exact case, so of each suffix just the two spellings given here are
// found.
constexpr std::array<SuffixBox, kSuffixBoxCount> kSuffixBoxes{{
    {"COM", &AppState::SuffixCOM, &FilterSettings::COM, {".com", ".COM"}},
    {"NET", &AppState::SuffixNET, &FilterSettings::NET, {".NET", ".net"}},
    {"ORG", &AppState::SuffixORG, &FilterSettings::ORG, {".ORG", ".org"}},
    {"CN", &AppState::SuffixCN, &FilterSettings::CN, {".cn", ".CN"}},
    {"INFO", &AppState::SuffixINFO, &FilterSettings::INFO, {".INFO", ".info"}},
    {"CC", &AppState::SuffixCC, &FilterSettings::CC, {".CC", ".cc"}},
    {"其它", &AppState::SuffixOther, &FilterSettings::Other, {}},
    {"全部", &AppState::SuffixAll, &FilterSettings::All, {}},
}};

namespace {

// The boxes before "其它" are the ones with suffix texts.
constexpr size_t kTextBoxes = kOtherSuffixBox;
// FirstOccurrences reads the second character of every text in this range, so a box without texts
// must not get in among them.
static_assert(std::all_of(kSuffixBoxes.begin(), kSuffixBoxes.begin() + kTextBoxes,
                          [](const SuffixBox& box) { return !box.Texts[1].empty(); }));

// The item texts of the condition list in the order in which the "筛选" command tries them.
constexpr std::array<std::pair<std::string_view, int32_t>, 7> kItemTexts{{
    {"收录大于", kFilterIndexed},
    {"反链大于", kFilterBacklinks},
    {"权重大于", kFilterWeight},
    {"PR大于", kFilterPageRank},
    {"有备案", kFilterFiled},
    {"可注册", kFilterRegistrable},
    {"全部", kFilterAll},
}};

// A suffix text as the bytes of a word (the first byte lowest, as a little-endian load puts
// it) and the mask of its length: the comparison at each dot is then one "and" and one compare.
struct SuffixWord {
    uint64_t Bytes = 0;
    uint64_t Mask = 0;
};
static_assert(std::endian::native == std::endian::little);

constexpr std::array<SuffixWord, 2 * kTextBoxes> MakeSuffixWords() {
    std::array<SuffixWord, 2 * kTextBoxes> words{};
    for (size_t t = 0; t < words.size(); ++t) {
        const std::string_view text = kSuffixBoxes[t / 2].Texts[t % 2];
        for (size_t i = 0; i < text.size(); ++i) {
            words[t].Bytes |= uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
            words[t].Mask |= uint64_t{0xFF} << (8 * i);
        }
    }
    return words;
}
constexpr auto kSuffixWords = MakeSuffixWords();
static_assert(std::all_of(kSuffixBoxes.begin(), kSuffixBoxes.begin() + kTextBoxes,
                          [](const SuffixBox& box) {
                              return std::all_of(box.Texts.begin(), box.Texts.end(), [](auto t) {
                                  return t.size() >= 2 && t.size() <= 8 && t[0] == '.';
                              });
                          }));

// Up to eight bytes of `text` from `at` as a word, zeros past its end (no text holds a zero).
uint64_t WordAt(std::string_view text, size_t at) {
    uint64_t word = 0;
    if (text.size() - at >= 8) {
        std::memcpy(&word, text.data() + at, 8);
        return word;
    }
    for (size_t i = 0; at + i < text.size(); ++i) {
        word |= uint64_t{static_cast<unsigned char>(text[at + i])} << (8 * i);
    }
    return word;
}

// For each byte value, the suffix texts whose second byte (the one after their ".") it is: bit
// t for text t.
constexpr std::array<uint16_t, 256> MakeTextsBySecondByte() {
    std::array<uint16_t, 256> texts{};
    for (size_t t = 0; t < 2 * kTextBoxes; ++t) {
        texts[static_cast<unsigned char>(kSuffixBoxes[t / 2].Texts[t % 2][1])] |=
            static_cast<uint16_t>(1u << t);
    }
    return texts;
}
constexpr auto kTextsBySecondByte = MakeTextsBySecondByte();

// The suffix texts (bit 2k + j for kSuffixBoxes[k].Texts[j]) that occur in a domain, and those
// whose first occurrence is at its very start.
struct SuffixTexts {
    uint16_t Anywhere = 0;
    uint16_t AtStart = 0;
};

// Every text begins with ".", so one walk over the dots of the domain finds them all, first
// occurrences first.
SuffixTexts FindSuffixTexts(std::string_view domain) {
    SuffixTexts found;
    for (size_t dot = domain.find('.'); dot != std::string_view::npos && dot + 1 < domain.size();
         dot = domain.find('.', dot + 1)) {
        auto candidates = static_cast<uint16_t>(
            kTextsBySecondByte[static_cast<unsigned char>(domain[dot + 1])] & ~found.Anywhere);
        if (candidates == 0) {
            continue;
        }
        const uint64_t word = WordAt(domain, dot);
        for (; candidates != 0; candidates &= static_cast<uint16_t>(candidates - 1)) {
            const int t = std::countr_zero(candidates);
            if ((word & kSuffixWords[t].Mask) == kSuffixWords[t].Bytes) {
                found.Anywhere |= static_cast<uint16_t>(1u << t);
                found.AtStart |= static_cast<uint16_t>(dot == 0 ? 1u << t : 0u);
            }
        }
    }
    return found;
}

// The texts of the ticked boxes.
uint16_t WantedTexts(const FilterSettings& s) {
    uint16_t wanted = 0;
    for (size_t k = 0; k < kTextBoxes; ++k) {
        if (s.*kSuffixBoxes[k].Setting) {
            wanted |= static_cast<uint16_t>(3u << (2 * k));
        }
    }
    return wanted;
}

bool PassesSuffix(std::string_view domain, const FilterSettings& s, uint16_t wantedTexts) {
    if (s.All) {
        return true;
    }
    // The first occurrence counts, and it must not stand at the very start.
    const SuffixTexts found = FindSuffixTexts(domain);
    return (found.Anywhere & ~found.AtStart & wantedTexts) != 0 || (s.Other && found.Anywhere == 0);
}

bool AtLeast(const DomainTable& domains, size_t i, DomainField field, int32_t threshold) {
    // The threshold itself passes: a value of 5 meets a threshold of 5.
    return ReadNumber(domains.Field(i, field)) >= threshold;
}

bool PassesMetric(const DomainTable& domains, size_t i, int32_t kind, int32_t threshold) {
    switch (kind) {
    case kFilterAll:
        return true;
    case kFilterIndexed:
        return AtLeast(domains, i, DomainField::BaiduIndexed, threshold);
    case kFilterBacklinks:
        return AtLeast(domains, i, DomainField::BaiduBacklinks, threshold);
    case kFilterWeight:
        return AtLeast(domains, i, DomainField::BaiduWeight, threshold);
    case kFilterPageRank:
        return AtLeast(domains, i, DomainField::PageRank, threshold);
    case kFilterFiled: {
        const auto filing = domains.Field(i, DomainField::FilingNo);
        return !filing.empty() && !Contains(filing, "none") && !Contains(filing, "None");
    }
    case kFilterRegistrable:
        // An empty status is what counts as registrable; any text in the field rules the record
        // out.
        return domains.Field(i, DomainField::RegStatus).empty();
    default:
        return false;
    }
}

} // namespace

std::optional<size_t> SuffixBoxByCaption(std::string_view caption) {
    for (size_t box = 0; box < kSuffixBoxes.size(); ++box) {
        if (kSuffixBoxes[box].Caption == caption) {
            return box;
        }
    }
    return std::nullopt;
}

std::vector<std::string> SuffixCaptionList() {
    std::vector<std::string> captions;
    for (const SuffixBox& box : kSuffixBoxes) {
        captions.emplace_back(box.Caption);
    }
    return captions;
}

std::string SuffixCaptions() {
    std::string captions;
    for (const std::string& caption : SuffixCaptionList()) {
        captions += (captions.empty() ? "" : ", ") + caption;
    }
    return captions;
}

void TickSuffixBox(AppState& state, size_t box, bool ticked) {
    for (size_t i = 0; i < kSuffixBoxes.size(); ++i) {
        // "全部" carries every other box with it, both when ticked and when cleared. Clearing a
        // single box leaves the flag of "全部" as it was, and while that is set PassesSuffix lets
        // every name through.
        if (i == box || box == kAllSuffixBox) {
            state.*kSuffixBoxes[i].Flag = ticked ? 1 : 0;
        }
    }
}

FilterSettings FilterSettings::From(const AppState& state) {
    FilterSettings s;
    s.MinLength = state.MinLength;
    s.MaxLength = state.MaxLength;
    for (const SuffixBox& box : kSuffixBoxes) {
        s.*box.Setting = state.*box.Flag == 1;
    }
    return s;
}

std::vector<int32_t> FilterRecords(const DomainTable& domains, const FilterSettings& settings,
                                   int32_t kind, int32_t threshold) {
    std::vector<int32_t> kept;
    if (kind < kFilterAll || kind > kFilterRegistrable) {
        return kept;
    }
    // Room for every record at once: growing would copy, and pages never written cost nothing.
    kept.reserve(domains.size());
    const uint16_t wantedTexts = WantedTexts(settings);
    domains.ForEachDomain([&](size_t i, std::string_view domain) {
        const auto length = static_cast<int64_t>(domain.size());
        if (length >= settings.MinLength && length <= settings.MaxLength &&
            PassesMetric(domains, i, kind, threshold) &&
            PassesSuffix(domain, settings, wantedTexts)) {
            kept.push_back(static_cast<int32_t>(i));
        }
    });
    return kept;
}

void FilterDomains(AppState& state, int32_t kind, int32_t threshold) {
    const FilterSettings settings = FilterSettings::From(state);
    // Held during the whole filter run, because AllDomains is read in place and the new index must
    // belong to the table that is there when it is stored.
    std::lock_guard lock(state.DomainsLock);
    state.FilteredIndex = FilterRecords(state.AllDomains, settings, kind, threshold);
}

std::optional<int32_t> FilterKindFromItemText(std::string_view itemText) {
    // The command runs the filter once per contained text; the last run is the one that stays.
    std::optional<int32_t> kind;
    // No break on a match: a text containing both "有备案" and "全部" ends as kFilterAll, the later
    // entry of the table.
    for (const auto& [text, itemKind] : kItemTexts) {
        if (Contains(itemText, text)) {
            kind = itemKind;
        }
    }
    return kind;
}

std::vector<std::string> ConditionItems() {
    std::vector<std::string> items(kItemTexts.size());
    for (const auto& [text, kind] : kItemTexts) {
        items.at(static_cast<size_t>(kind)) = text;
    }
    return items;
}

void FilterCommand(AppState& state, std::string_view minLengthText, std::string_view maxLengthText,
                   std::string_view itemText, std::string_view thresholdText) {
    // Stored before filtering, because FilterDomains takes the range from the state. If the item
    // text names no condition, the old FilteredIndex stays and the new range takes effect with the
    // next filter run or installed list.
    state.MinLength = ReadNumber(minLengthText);
    state.MaxLength = ReadNumber(maxLengthText);
    const int32_t threshold = ReadNumber(thresholdText);
    if (const auto kind = FilterKindFromItemText(itemText)) {
        FilterDomains(state, *kind, threshold);
    }
    RefreshAllDomainsView(state);
}

} // namespace regsniper
