// The filter of the all-domains view: length range, one metric condition and the suffix flags
// decide which positions of AllDomains go into FilteredIndex.
#pragma once
#include "core/batch/DomainTable.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace regsniper {

struct AppState;
struct FilterSettings;

// The metric conditions of the condition list, by their position in it.
enum FilterKind : int32_t {
    kFilterAll = 0,     // "全部"
    kFilterIndexed,     // "收录大于"
    kFilterBacklinks,   // "反链大于"
    kFilterWeight,      // "权重大于"
    kFilterPageRank,    // "PR大于"
    kFilterFiled,       // "有备案"
    kFilterRegistrable, // "可注册"
};

// The suffix check boxes of the filter, in the batch page's order: the caption (also the word
// the CLI takes), the state flag the box keeps, the filter's copy of it, and the texts the filter
// looks for in a domain ("其它" and "全部" look for none).
struct SuffixBox {
    std::string_view Caption;
    std::atomic<int32_t> AppState::*Flag;
    bool FilterSettings::*Setting;
    std::array<std::string_view, 2> Texts;
};
constexpr size_t kSuffixBoxCount = 8;
extern const std::array<SuffixBox, kSuffixBoxCount> kSuffixBoxes;
constexpr size_t kOtherSuffixBox = 6;
constexpr size_t kAllSuffixBox = 7;

// The box with that caption; none when no box has it.
std::optional<size_t> SuffixBoxByCaption(std::string_view caption);
// "COM", "NET", ..., "其它", "全部".
std::vector<std::string> SuffixCaptionList();
// "COM, NET, ORG, CN, INFO, CC, 其它, 全部".
std::string SuffixCaptions();
// A click that leaves box `box` ticked or not: "全部" takes every box with it.
void TickSuffixBox(AppState& state, size_t box, bool ticked);

// The length range and suffix flags of the state, read once for a whole filter run.
struct FilterSettings {
    int32_t MinLength = 0;
    int32_t MaxLength = 35;
    bool CN = true, COM = true, NET = true, ORG = true, INFO = true, CC = true;
    bool Other = true;
    bool All = true;

    static FilterSettings From(const AppState& state);
};

// The positions of `domains` that pass, ascending. A kind outside 0..6 keeps nothing.
std::vector<int32_t> FilterRecords(const DomainTable& domains, const FilterSettings& settings,
                                   int32_t kind, int32_t threshold);

// `FilterDomains`: rebuilds FilteredIndex from AllDomains under the state's settings. Does not
// touch the view.
void FilterDomains(AppState& state, int32_t kind, int32_t threshold);

// The kind named by an item text of the condition list, matched by containment as the "筛选"
// command does; none when the text names no kind.
std::optional<int32_t> FilterKindFromItemText(std::string_view itemText);
// The items of the condition list, in its order: "全部", "收录大于", ...
std::vector<std::string> ConditionItems();

// The "筛选" command on the texts of its controls: the two length edits and the threshold edit
// read as numbers, the kind from the selected item's text; then the view is rebuilt. With an
// item text that names no kind, FilteredIndex stays as it was.
void FilterCommand(AppState& state, std::string_view minLengthText, std::string_view maxLengthText,
                   std::string_view itemText, std::string_view thresholdText);

} // namespace regsniper
