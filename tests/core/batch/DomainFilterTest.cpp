#include "core/batch/DomainFilter.h"

#include "core/app/AppState.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace regsniper;

namespace {

// Clears the suffix flags, All included, before the caller sets its own, since a default
// FilterSettings lets everything through. The length limits keep their defaults.
FilterSettings OnlySuffixes(std::function<void(FilterSettings&)> tick) {
    FilterSettings s;
    s.CN = s.COM = s.NET = s.ORG = s.INFO = s.CC = s.Other = s.All = false;
    tick(s);
    return s;
}

// Turns the returned indices back into names, so that a failed comparison shows domains and not
// numbers. The names are copied because the table ends with this call.
std::vector<std::string> Kept(const std::vector<DomainInfo>& records, const FilterSettings& s,
                              int32_t kind, int32_t threshold) {
    DomainTable table;
    for (const auto& r : records) {
        table.push_back(r);
    }
    std::vector<std::string> kept;
    for (int32_t i : FilterRecords(table, s, kind, threshold)) {
        kept.emplace_back(table.Domain(static_cast<size_t>(i)));
    }
    return kept;
}

std::vector<DomainInfo> Named(std::initializer_list<const char*> names) {
    std::vector<DomainInfo> records;
    for (const char* n : names) {
        records.push_back(DomainInfo{.Domain = n});
    }
    return records;
}

using Names = std::vector<std::string>;

} // namespace

TEST(FilterDomains, LengthRangeCountsBytes) {
    // One name on each side of the default maximum of 35: the first is kept, the second dropped.
    const std::string d35(35, 'a'), d36(36, 'a');
    const auto records = Named({"", "ab.com", "中文.cn", d35.c_str(), d36.c_str()});
    EXPECT_EQ(Kept(records, FilterSettings{}, kFilterAll, 0), (Names{"", "ab.com", "中文.cn", d35}))
        << "defaults keep everything up to 35 bytes, the empty domain included";
    FilterSettings s;
    // The range 7 to 9 drops "ab.com" with 6 bytes and keeps the Chinese name with 6 + 3 = 9.
    // Counted in characters that name would be 5 long and fall out.
    s.MinLength = 7;
    s.MaxLength = 9;
    EXPECT_EQ(Kept(records, s, kFilterAll, 0), (Names{"中文.cn"}))
        << "two Chinese characters are 6 bytes";
    s.MinLength = 0;
    s.MaxLength = 0; // a maximum field holding letters reads as 0
    EXPECT_EQ(Kept(records, s, kFilterAll, 0), (Names{""}));
}

TEST(FilterDomains, SuffixTestsFindTheTextAnywhereAfterTheFirstByte) {
    // The names are picked to overlap: "x.com.cn" passes both COM and CN, and "a.community" passes
    // COM because the text may stand in the middle. ".com" has its suffix at the first byte, so it
    // fails COM, yet it does not count as other either; only All keeps it. "a.Com" differs in case
    // and lands under other, while "COM.CC" passes CC in capitals.
    const auto records =
        Named({"a.cn", "x.com.cn", "a.community", "a.Com", ".com", "a.org", "a.xyz", "COM.CC"});
    struct Case {
        const char* what;
        FilterSettings settings;
        Names kept;
    };
    const Case cases[] = {
        {"COM only", OnlySuffixes([](auto& s) { s.COM = true; }), {"x.com.cn", "a.community"}},
        {"other only", OnlySuffixes([](auto& s) { s.Other = true; }), {"a.Com", "a.xyz"}},
        {"CN and ORG",
         OnlySuffixes([](auto& s) { s.CN = s.ORG = true; }),
         {"a.cn", "x.com.cn", "a.org"}},
        {"CC", OnlySuffixes([](auto& s) { s.CC = true; }), {"COM.CC"}},
        {"every box but all",
         OnlySuffixes(
             [](auto& s) { s.CN = s.COM = s.NET = s.ORG = s.INFO = s.CC = s.Other = true; }),
         {"a.cn", "x.com.cn", "a.community", "a.Com", "a.org", "a.xyz", "COM.CC"}},
        {"all alone",
         OnlySuffixes([](auto& s) { s.All = true; }),
         {"a.cn", "x.com.cn", "a.community", "a.Com", ".com", "a.org", "a.xyz", "COM.CC"}},
        {"nothing ticked", OnlySuffixes([](auto&) {}), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Kept(records, c.settings, kFilterAll, 0), c.kept) << c.what;
    }
}

TEST(FilterDomains, AClickOnABoxSetsItsFlagAndTheFilterReadsThatBoxOnly) {
    // Each round unticks All, which clears the boxes, and then ticks one. That one alone must be
    // set, except that ticking All sets the whole row. The table's member pointers let one loop
    // compare the AppState flag and the FilterSettings field of each box.
    for (size_t box = 0; box < kSuffixBoxes.size(); ++box) {
        SCOPED_TRACE(std::string(kSuffixBoxes[box].Caption));
        AppState state;
        TickSuffixBox(state, kAllSuffixBox, false);
        TickSuffixBox(state, box, true);
        const FilterSettings settings = FilterSettings::From(state);
        for (size_t other = 0; other < kSuffixBoxes.size(); ++other) {
            const bool ticked = other == box || box == kAllSuffixBox;
            EXPECT_EQ(state.*kSuffixBoxes[other].Flag, ticked ? 1 : 0) << other;
            EXPECT_EQ(settings.*kSuffixBoxes[other].Setting, ticked) << other;
        }
        TickSuffixBox(state, box, false);
        // The flags are 0 or 1, so a sum of 0 means that none is left set.
        EXPECT_EQ(state.SuffixCOM + state.SuffixNET + state.SuffixORG + state.SuffixCN +
                      state.SuffixINFO + state.SuffixCC + state.SuffixOther + state.SuffixAll,
                  0)
            << "unticking the one box (or 全部) leaves none ticked";
    }
    EXPECT_EQ(SuffixCaptions(), "COM, NET, ORG, CN, INFO, CC, 其它, 全部") << "the page's order";
    EXPECT_EQ(SuffixBoxByCaption("其它"), kOtherSuffixBox);
    EXPECT_EQ(SuffixBoxByCaption("com"), std::nullopt);
}

TEST(FilterDomains, MetricConditionsAreAtLeastOnLeadingNumbers) {
    // Puts one text into all four metric fields, so the same six records serve each metric kind.
    auto rec = [](const char* d, const char* indexed, const char* filing, const char* reg) {
        return DomainInfo{.Domain = d,
                          .BaiduIndexed = indexed,
                          .BaiduBacklinks = indexed,
                          .BaiduWeight = indexed,
                          .PageRank = indexed,
                          .FilingNo = filing,
                          .RegStatus = reg};
    };
    const std::vector<DomainInfo> records{
        rec("ten.com", "10", "京ICP备1号", ""), rec("empty.com", "", "", "已注册"),
        rec("big.com", " 25abc", "none", ""),   rec("nine.com", "9", "None", "x"),
        rec("neg.com", "-3", "Nonesuch", ""),   rec("word.com", "abc", "备案none号", ""),
    };
    struct Case {
        int32_t kind;
        int32_t threshold;
        Names kept;
    };
    // A metric is read as its leading number: " 25abc" is 25, while empty text and "abc" are 0.
    // Threshold 10 therefore keeps 10 and 25, threshold 0 drops only -3, and 26 keeps nothing. A
    // filing number counts unless it is empty or has "none" or "None" anywhere in it. Registrable
    // means an empty RegStatus, so even "x" is out. An unknown kind keeps no record.
    const Case cases[] = {
        {kFilterIndexed, 10, {"ten.com", "big.com"}},
        {kFilterBacklinks, 0, {"ten.com", "empty.com", "big.com", "nine.com", "word.com"}},
        {kFilterWeight, 26, {}},
        {kFilterPageRank,
         -3,
         {"ten.com", "empty.com", "big.com", "nine.com", "neg.com", "word.com"}},
        {kFilterFiled, 0, {"ten.com"}},
        {kFilterRegistrable, 0, {"ten.com", "big.com", "neg.com", "word.com"}},
        {7, 0, {}},
        {-1, 0, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Kept(records, FilterSettings{}, c.kind, c.threshold), c.kept)
            << "kind " << c.kind << " threshold " << c.threshold;
    }
}

TEST(FilterDomains, ItemTextsNameTheirKinds) {
    // The text must match an item exactly, and anything else gives no kind.
    EXPECT_EQ(FilterKindFromItemText("全部"), kFilterAll);
    EXPECT_EQ(FilterKindFromItemText("收录大于"), kFilterIndexed);
    EXPECT_EQ(FilterKindFromItemText("反链大于"), kFilterBacklinks);
    EXPECT_EQ(FilterKindFromItemText("权重大于"), kFilterWeight);
    EXPECT_EQ(FilterKindFromItemText("PR大于"), kFilterPageRank);
    EXPECT_EQ(FilterKindFromItemText("有备案"), kFilterFiled);
    EXPECT_EQ(FilterKindFromItemText("可注册"), kFilterRegistrable);
    EXPECT_EQ(FilterKindFromItemText("pr大于"), std::nullopt) << "matching is case-sensitive";
    EXPECT_EQ(FilterKindFromItemText(""), std::nullopt);
}

TEST(FilterDomains, CommandReadsItsEditsAsNumbersAndRebuildsIndexAndView) {
    // The test keeps its own pointer to the view, so it can read the counter after each command.
    struct CountingView : RefreshTarget {
        int refreshes = 0;
        void Refresh() override { ++refreshes; }
    };
    AppState state;
    auto view = std::make_shared<CountingView>();
    state.AllDomainsView.Set(view);
    state.AllDomains.push_back({.Domain = "a.com", .BaiduIndexed = "5"});
    state.AllDomains.push_back({.Domain = "bb.com", .BaiduIndexed = "50"});
    state.AllDomains.push_back({.Domain = "ccc.com", .BaiduIndexed = "500"});

    // Both length edits read as 6, with the blank before and the text after the number ignored.
    // The names are 5, 6 and 7 bytes long, so only row 1 fits, and its 50 passes the threshold of
    // 10.
    FilterCommand(state, " 6", "6 位", "收录大于", "10");
    EXPECT_EQ(state.MinLength, 6);
    EXPECT_EQ(state.MaxLength, 6);
    EXPECT_EQ(state.FilteredIndex, (std::vector<int32_t>{1}));
    EXPECT_EQ(view->refreshes, 1);

    // The view is refreshed even when the item names no kind, so the counter goes up although the
    // index stays.
    FilterCommand(state, "0", "35", "no such item", "0");
    EXPECT_EQ(state.FilteredIndex, (std::vector<int32_t>{1})) << "no kind named: index unchanged";
    EXPECT_EQ(view->refreshes, 2);

    // A maximum without digits reads as 0, which none of the three names can meet.
    FilterCommand(state, "0", "letters", "全部", "0");
    EXPECT_TRUE(state.FilteredIndex.empty());
}

// The suffix test as it reads: a box passes when the first occurrence of one of its texts is
// not at the very start; "其它" when no text of any box occurs at all.
bool ReferencePassesSuffix(std::string_view domain, const FilterSettings& s) {
    if (s.All) {
        return true;
    }
    bool anyText = false;
    for (size_t k = 0; k < kOtherSuffixBox; ++k) {
        for (std::string_view text : kSuffixBoxes[k].Texts) {
            const size_t first = domain.find(text);
            anyText = anyText || first != std::string_view::npos;
            if (s.*kSuffixBoxes[k].Setting && first != std::string_view::npos && first > 0) {
                return true;
            }
        }
    }
    return s.Other && !anyText;
}

// Random names made of the suffixes' own letters in both cases, under random ticks, keep what
// the rule as it reads keeps.
TEST(FilterDomains, SuffixTestKeepsWhatTheRuleAsItReadsKeeps) {
    static const std::string_view letters = "..cCoOmMnNeEtTrRgGiIfF";
    std::mt19937 rng(28);
    std::uniform_int_distribution<size_t> length(0, 12), letter(0, letters.size() - 1);
    std::vector<DomainInfo> records;
    for (int i = 0; i < 5000; ++i) {
        std::string name;
        for (size_t n = length(rng); n > 0; --n) {
            name += letters[letter(rng)];
        }
        records.push_back(DomainInfo{.Domain = name});
    }
    for (int round = 0; round < 64; ++round) {
        FilterSettings s;
        for (const SuffixBox& box : kSuffixBoxes) {
            s.*box.Setting = std::bernoulli_distribution(0.3)(rng);
        }
        std::vector<std::string> expected;
        for (const auto& r : records) {
            if (ReferencePassesSuffix(r.Domain, s)) {
                expected.push_back(r.Domain);
            }
        }
        ASSERT_EQ(Kept(records, s, kFilterAll, 0), expected) << round;
    }
}
