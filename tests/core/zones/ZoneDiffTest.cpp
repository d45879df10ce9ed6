// Two days of a zone compared: the names that left and those that came in.
#include "core/zones/ZoneDiff.h"
#include "core/zones/NameSetFile.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

using namespace regsniper;
using regsniper::test::TestWorkDir;

namespace {

// Writes small name sets into a temporary directory, compares them in pairs with DiffNameSets, and
// checks the names handed to the callbacks, the counts and the status. The sets are built through
// NameSetWriter, which refuses a name that sorts before the last one, so test names must be listed
// in ascending order.
std::string At(const TestWorkDir& dir, const std::string& name) {
    return dir.File(name).string();
}

std::string WriteSet(const std::string& path, const std::vector<std::string>& names) {
    NameSetWriter out(path);
    for (const std::string& name : names) {
        EXPECT_TRUE(out.Add(name));
    }
    EXPECT_TRUE(out.Close());
    return path;
}

TEST(DiffNameSets, NamesThatLeftAndCameIn) {
    TestWorkDir dir;
    const std::string before =
        WriteSet(At(dir, "a"), {"a.com", "b.com", "c.com", "dd.com", "zz.com"});
    const std::string after = WriteSet(At(dir, "b"), {"b.com", "bb.com", "dd.com", "e.com"});
    std::vector<std::string> left, added;
    // b.com and dd.com stand in both sets and reach neither callback, which leaves 5 - 2 = 3 names
    // that left and 4 - 2 = 2 that came in.
    const ZoneDiffResult diff = DiffNameSets(
        before, after, [&](std::string_view n) { left.emplace_back(n); },
        [&](std::string_view n) { added.emplace_back(n); });
    ASSERT_EQ(diff.Status, ZoneDiffStatus::Ok) << diff.Error;
    EXPECT_EQ(left, (std::vector<std::string>{"a.com", "c.com", "zz.com"}));
    EXPECT_EQ(added, (std::vector<std::string>{"bb.com", "e.com"}));
    EXPECT_EQ(diff.Counts.Before, 5u);
    EXPECT_EQ(diff.Counts.After, 4u);

    // An empty set is a readable day on which all five names have left, while a missing file must
    // give CannotRead and not pass for an empty day.
    const std::string empty = WriteSet(At(dir, "empty"), {});
    left.clear();
    EXPECT_EQ(
        DiffNameSets(before, empty, [&](std::string_view n) { left.emplace_back(n); }).Counts.Left,
        5u);
    EXPECT_EQ(DiffNameSets(before, At(dir, "missing"), [](std::string_view) {}).Status,
              ZoneDiffStatus::CannotRead);
}

} // namespace
