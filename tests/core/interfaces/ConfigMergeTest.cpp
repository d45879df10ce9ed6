// A save merged into the file another editor wrote meanwhile: each side's additions, changes and
// deletions survive; only an interface both changed differently is decided (ours) and named.
#include "core/interfaces/ConfigMerge.h"

#include <gtest/gtest.h>

using namespace regsniper;

namespace {

ApiInfo Api(const std::string& name, const std::string& url = "http://a/") {
    ApiInfo api;
    api.InterFaceName = name;
    api.CommonUrl = url;
    return api;
}

// "name" or "name=url" for each interface, in list order.
std::vector<std::string> Shown(const ApiList& list) {
    std::vector<std::string> out;
    for (const ApiInfo& api : list) {
        out.push_back(api.CommonUrl == "http://a/" ? api.InterFaceName
                                                   : api.InterFaceName + "=" + api.CommonUrl);
    }
    return out;
}

} // namespace

TEST(ConfigMerge, EachSidesEditsSurvive) {
    struct Case {
        const char* Name;
        ApiList Theirs;
        ApiList Ours;
        std::vector<std::string> Merged;
        std::vector<std::string> Conflicts;
    };
    const ApiList base{Api("a"), Api("b"), Api("c")};
    const Case cases[] = {
        {"both added",
         {Api("a"), Api("b"), Api("c"), Api("t")},
         {Api("a"), Api("b"), Api("c"), Api("o")},
         {"a", "b", "c", "t", "o"},
         {}},
        {"they deleted, we added",
         {Api("a"), Api("c")},
         {Api("a"), Api("b"), Api("c"), Api("o")},
         {"a", "c", "o"},
         {}},
        {"we deleted, they did not touch it", base, {Api("a"), Api("c")}, {"a", "c"}, {}},
        {"we deleted what they changed",
         {Api("a"), Api("b", "http://t/"), Api("c")},
         {Api("a"), Api("c")},
         {"a", "b=http://t/", "c"},
         {}},
        {"they changed, we did not",
         {Api("a"), Api("b", "http://t/"), Api("c")},
         base,
         {"a", "b=http://t/", "c"},
         {}},
        {"we changed, they did not",
         base,
         {Api("a"), Api("b", "http://o/"), Api("c")},
         {"a", "b=http://o/", "c"},
         {}},
        {"both changed alike",
         {Api("a"), Api("b", "http://x/"), Api("c")},
         {Api("a"), Api("b", "http://x/"), Api("c")},
         {"a", "b=http://x/", "c"},
         {}},
        {"both changed differently",
         {Api("a"), Api("b", "http://t/"), Api("c")},
         {Api("a"), Api("b", "http://o/"), Api("c")},
         {"a", "b=http://o/", "c"},
         {"b"}},
        {"they deleted what we changed",
         {Api("a"), Api("c")},
         {Api("a"), Api("b", "http://o/"), Api("c")},
         {"a", "c", "b=http://o/"},
         {}},
        {"both added one name differently",
         {Api("a"), Api("b"), Api("c"), Api("n", "http://t/")},
         {Api("a"), Api("b"), Api("c"), Api("n", "http://o/")},
         {"a", "b", "c", "n=http://o/"},
         {"n"}},
        {"we renamed", base, {Api("a"), Api("b2"), Api("c")}, {"a", "c", "b2"}, {}},
    };
    ConfigSnapshot snapshot;
    snapshot.Known = true;
    snapshot.Interfaces = base;
    for (const Case& c : cases) {
        const MergedConfig merged = MergeInterfaceEdits(snapshot, c.Theirs, 0, c.Ours, 0);
        EXPECT_EQ(Shown(merged.Interfaces), c.Merged) << c.Name;
        EXPECT_EQ(merged.Conflicts, c.Conflicts) << c.Name;
    }
}

TEST(ConfigMerge, TheSkinIsOursOnlyWhenWeChangedIt) {
    ConfigSnapshot base;
    base.SkinIndex = 1;
    EXPECT_EQ(MergeInterfaceEdits(base, {}, 2, {}, 1).SkinIndex, 2);
    EXPECT_EQ(MergeInterfaceEdits(base, {}, 2, {}, 3).SkinIndex, 3);
}
