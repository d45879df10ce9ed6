#include "core/batch/DomainFilter.h"

#include "core/app/AppState.h"
#include "core/batch/AllDomainsList.h"
#include "core/text/Numbers.h"
#include "core/text/Strings.h"

#include <algorithm>
#include <array>
#include <utility>

namespace regsniper {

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

// Where each suffix text first occurs in the domain (npos when nowhere), indexed like
// kSuffixBoxes[k].Texts[j] at 2k + j. Every text begins with ".", so one walk over the dots of
// the domain finds them all, first occurrences first.
std::array<size_t, 2 * kTextBoxes> FirstOccurrences(std::string_view domain) {
    std::array<size_t, 2 * kTextBoxes> first;
    first.fill(std::string_view::npos);
    for (size_t dot = domain.find('.'); dot != std::string_view::npos;
         dot = domain.find('.', dot + 1)) {
        const std::string_view rest = domain.substr(dot);
        for (size_t t = 0; t < first.size(); ++t) {
            const std::string_view text = kSuffixBoxes[t / 2].Texts[t % 2];
            if (first[t] == std::string_view::npos && rest.size() > 1 && rest[1] == text[1] &&
                rest.starts_with(text)) {
                first[t] = dot;
            }
        }
    }
    return first;
}

bool PassesSuffix(std::string_view domain, const FilterSettings& s) {
    if (s.All) {
        return true;
    }
    const auto first = FirstOccurrences(domain);
    for (size_t k = 0; k < kTextBoxes; ++k) {
        // The first occurrence counts, and it must not stand at the very start.
        if ((s.*kSuffixBoxes[k].Setting) &&
            ((first[2 * k] != std::string_view::npos && first[2 * k] > 0) ||
             (first[2 * k + 1] != std::string_view::npos && first[2 * k + 1] > 0))) {
            return true;
        }
    }
    return s.Other && std::all_of(first.begin(), first.end(),
                                  [](size_t at) { return at == std::string_view::npos; });
}

bool AtLeast(const DomainTable& domains, size_t i, DomainField field, int32_t threshold) {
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
    for (size_t i = 0; i < domains.size(); ++i) {
        const std::string_view domain = domains.Domain(i);
        const auto length = static_cast<int64_t>(domain.size());
        if (length < settings.MinLength || length > settings.MaxLength) {
            continue;
        }
        if (PassesMetric(domains, i, kind, threshold) && PassesSuffix(domain, settings)) {
            kept.push_back(static_cast<int32_t>(i));
        }
    }
    return kept;
}

void FilterDomains(AppState& state, int32_t kind, int32_t threshold) {
    const FilterSettings settings = FilterSettings::From(state);
    std::lock_guard lock(state.DomainsLock);
    state.FilteredIndex = FilterRecords(state.AllDomains, settings, kind, threshold);
}

std::optional<int32_t> FilterKindFromItemText(std::string_view itemText) {
    // The command runs the filter once per contained text; the last run is the one that stays.
    std::optional<int32_t> kind;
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
    state.MinLength = ReadNumber(minLengthText);
    state.MaxLength = ReadNumber(maxLengthText);
    const int32_t threshold = ReadNumber(thresholdText);
    if (const auto kind = FilterKindFromItemText(itemText)) {
        FilterDomains(state, *kind, threshold);
    }
    RefreshAllDomainsView(state);
}

} // namespace regsniper
