// The watch list in watch.db: targets added, listed in order, removed and watched again, their
// state and plan kept, the file the user's alone, and another process's change noticed.
#include "core/watch/WatchStore.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace regsniper;
using regsniper::test::TestWorkDir;

namespace {

// The steps build on each other: the second target is changed and the first removed before the
// lists are checked, and the first is then added again. Times are passed in as small numbers, so
// no real clock is involved.
TEST(WatchStore, AddsListsRemovesAndWatchesAgain) {
    TestWorkDir dir;
    std::string error;
    const std::string path = dir.File(kWatchFileName).string();
    auto store = WatchStore::Open(path, error);
    ASSERT_NE(store, nullptr) << error;
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask leaves the permission bits alone; 0600 lets only the owner read and write.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Sets nearly every field to show that it is stored, while second.com below gives only its
    // name and shows the defaults.
    WatchTarget first{.Domain = "first.com",
                      .Interfaces = {"甲", "乙"},
                      .MomentMs = 1'800'000'000'123,
                      .LeadMs = 30,
                      .Budget = "12.5",
                      .Note = "for the shop"};
    first.Window = ParseDropWindow("19:00-20:00@Z", error);
    ASSERT_EQ(store->Add(first, 1000), WatchAddStatus::Added) << store->Error();
    EXPECT_EQ(store->Add({.Domain = "second.com"}, 2000), WatchAddStatus::Added);
    // The refused add must leave the stored row as it was: the checks below still find the budget
    // 12.5 and the time 1000.
    EXPECT_EQ(store->Add({.Domain = "first.com"}, 3000), WatchAddStatus::AlreadyWatched);

    const auto listed = store->List();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].Domain, "first.com");
    EXPECT_EQ(listed[0].Interfaces, (std::vector<std::string>{"甲", "乙"}));
    EXPECT_EQ(listed[0].MomentMs, 1'800'000'000'123);
    EXPECT_EQ(listed[0].LeadMs, 30);
    ASSERT_TRUE(listed[0].Window.has_value());
    EXPECT_EQ(listed[0].Window->Text(), "19:00-20:00@+00:00");
    EXPECT_EQ(listed[0].Budget, "12.5");
    EXPECT_EQ(listed[0].State, WatchState::Waiting);
    EXPECT_EQ(listed[0].ChangedMs, 1000);
    EXPECT_FALSE(listed[1].MomentMs.has_value());
    EXPECT_TRUE(listed[1].Interfaces.empty());

    EXPECT_TRUE(store->SetState("second.com", WatchState::Polling, "inside its window", 4000));
    EXPECT_TRUE(store->SetPlan("second.com", 5000, "2027-01-10"));
    EXPECT_TRUE(store->Remove("first.com", 6000));
    // False tells that nothing was removed, whether the target was already gone or never there.
    EXPECT_FALSE(store->Remove("first.com", 6000));
    EXPECT_FALSE(store->Remove("never.com", 6000));
    // A watcher's late write of a state does not undo the removal.
    EXPECT_FALSE(store->SetState("first.com", WatchState::Polling, "inside its window", 6500));
    // Removal only marks the row, so Get still finds it while the plain List leaves it out.
    EXPECT_EQ(store->Get("first.com")->State, WatchState::Removed);
    ASSERT_EQ(store->List().size(), 1u);
    const auto second = store->List()[0];
    EXPECT_EQ(second.State, WatchState::Polling);
    EXPECT_EQ(second.Reason, "inside its window");
    EXPECT_EQ(second.NextLookupMs, 5000);
    EXPECT_EQ(second.ExpectedDropDay, "2027-01-10");
    // With true the removed target is listed as well.
    EXPECT_EQ(store->List(true).size(), 2u);

    // Watched again after its removal: afresh, at the end of the list.
    EXPECT_EQ(store->Add({.Domain = "first.com"}, 7000), WatchAddStatus::Added);
    // It was first in the list before its removal; now it comes after second.com.
    EXPECT_EQ(store->List().back().Domain, "first.com");
    EXPECT_EQ(store->List().back().State, WatchState::Waiting);
}

TEST(WatchStore, AnotherConnectionsChangeIsNoticed) {
    TestWorkDir dir;
    std::string error;
    const std::string path = dir.File(kWatchFileName).string();
    // Two connections to one file stand in for the watcher and another process that edits the
    // list.
    auto watcher = WatchStore::Open(path, error);
    auto editor = WatchStore::Open(path, error);
    ASSERT_TRUE(watcher && editor) << error;
    // Only equality with an earlier reading of the same connection matters, not the size of the
    // number. The second reading shows that asking does not itself count as a change.
    const int64_t before = watcher->ChangeCount();
    EXPECT_EQ(watcher->ChangeCount(), before) << "nothing changed";
    editor->Add({.Domain = "new.com"}, 1);
    EXPECT_NE(watcher->ChangeCount(), before);
    // The watcher's connection sees the new row without being opened again.
    EXPECT_EQ(watcher->List().size(), 1u);
}

} // namespace
