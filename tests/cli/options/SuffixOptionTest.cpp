// import --suffix against the filter: both go by the one table of suffix boxes, so the CLI keeps
// what the page's boxes keep, box by box.
#include "core/app/AppState.h"
#include "core/batch/DomainFilter.h"
#include "support/CliRunner.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace regsniper;
using regsniper::test::RunCli;
using regsniper::test::TestWorkDir;

namespace {

// In lower case, as the import leaves them.
const std::vector<std::string> kList{"a.com",  "b.net", "c.org",  "d.cn",     "e.info",
                                     "f.cc",   "g.xyz", ".com",   "h.com.cn", "i.info.cn",
                                     "net.cc", "j.io",  "k.club", "l.network"};

// The domains the filter keeps with the boxes ticked as clicks on `boxes` leave them, after a
// click that unticked "全部".
std::vector<std::string> FilterKeeps(const std::vector<size_t>& boxes) {
    AppState state;
    TickSuffixBox(state, kAllSuffixBox, false);
    for (const size_t box : boxes) {
        TickSuffixBox(state, box, true);
    }
    DomainTable table;
    for (const std::string& domain : kList) {
        table.push_back(DomainInfo{.Domain = domain});
    }
    std::vector<std::string> kept;
    for (const int32_t i : FilterRecords(table, FilterSettings::From(state), kFilterAll, 0)) {
        kept.emplace_back(table.Domain(static_cast<size_t>(i)));
    }
    return kept;
}

std::vector<std::string> CliKeeps(const std::string& suffixes) {
    const auto result = RunCli({"import", "list.txt", "--suffix", suffixes});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    std::vector<std::string> kept;
    std::istringstream lines(result.Out);
    for (std::string line; std::getline(lines, line);) {
        const size_t start = line.find('\t') + 1;
        kept.push_back(line.substr(start, line.find('\t', start) - start));
    }
    return kept;
}

TEST(SuffixOption, KeepsWhatTheFilterKeepsForEveryBoxOfTheTable) {
    TestWorkDir dir;
    std::string list;
    for (const std::string& domain : kList) {
        list += domain + "\n";
    }
    dir.Write("list.txt", list);
    for (size_t box = 0; box < kSuffixBoxes.size(); ++box) {
        const std::string caption(kSuffixBoxes[box].Caption);
        SCOPED_TRACE(caption);
        const auto kept = FilterKeeps({box});
        EXPECT_EQ(CliKeeps(caption), kept);
        EXPECT_FALSE(kept.empty()) << "the list has a domain for every box";
        EXPECT_LT(kept.size(), box == kAllSuffixBox ? kList.size() + 1 : kList.size());
    }
    EXPECT_EQ(CliKeeps("CN,其它,COM"), FilterKeeps({*SuffixBoxByCaption("CN"), kOtherSuffixBox,
                                                    *SuffixBoxByCaption("COM")}));
}

TEST(SuffixOption, ACaptionOutsideTheTableIsAUsageErrorListingTheTable) {
    for (const char* suffixes : {"com", "COM,XYZ", "Other", ",COM", ""}) {
        const auto result = RunCli({"import", "a.com", "--suffix", suffixes});
        EXPECT_EQ(result.ExitCode, 2) << suffixes;
        EXPECT_NE(result.Err.find("--suffix takes " + SuffixCaptions() + ": "), std::string::npos)
            << result.Err;
    }
}

} // namespace
