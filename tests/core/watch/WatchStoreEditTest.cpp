// The desktop's edit of a watched target: its window and budget change, its state stays and its
// next look-up is planned again; a removed or unknown target is not edited.
#include "core/watch/WatchStore.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

namespace regsniper {
namespace {

TEST(WatchStoreEdit, WindowAndBudgetChangeTheStateStays) {
    test::TestWorkDir dir;
    std::string error;
    auto store = WatchStore::Open(dir.File(kWatchFileName).string(), error);
    ASSERT_NE(store, nullptr) << error;
    WatchTarget target{.Domain = "edit.com", .Budget = "5"};
    target.Window = ParseDropWindow("19:00-20:00@Z", error);
    ASSERT_EQ(store->Add(target, 1000), WatchAddStatus::Added);
    ASSERT_TRUE(store->SetState("edit.com", WatchState::Polling, "inside its window", 2000));
    ASSERT_TRUE(store->SetPlan("edit.com", 9000, "2027-01-10"));

    ASSERT_TRUE(store->SetWindowAndBudget("edit.com", ParseDropWindow("05:00-06:00@+08:00", error),
                                          "12.5"));
    auto edited = store->Get("edit.com");
    ASSERT_TRUE(edited && edited->Window);
    EXPECT_EQ(edited->Window->Text(), "05:00-06:00@+08:00");
    EXPECT_EQ(edited->Budget, "12.5");
    EXPECT_EQ(edited->State, WatchState::Polling);
    EXPECT_EQ(edited->NextLookupMs, 0);
    EXPECT_EQ(edited->ExpectedDropDay, "2027-01-10");

    ASSERT_TRUE(store->SetWindowAndBudget("edit.com", std::nullopt, ""));
    edited = store->Get("edit.com");
    EXPECT_FALSE(edited->Window.has_value());
    EXPECT_EQ(edited->Budget, "");

    EXPECT_FALSE(store->SetWindowAndBudget("never.com", std::nullopt, "1"));
    ASSERT_TRUE(store->Remove("edit.com", 3000));
    EXPECT_FALSE(store->SetWindowAndBudget("edit.com", std::nullopt, "1"));
}

} // namespace
} // namespace regsniper
