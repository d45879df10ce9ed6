// The watch table's rows: the watcher's view laid over the stored list, and the countdown text.
#include "gui/watch/WatchListModel.h"

#include <gtest/gtest.h>

namespace regsniper {
namespace {

TEST(WatchListModelTest, TheWatchersViewOverridesTheStoredOne) {
    std::string error;
    WatchTarget known{.Domain = "known.com", .Budget = "9"};
    // "@Z" is read as UTC and written back as "+00:00" in the row. The error text is not looked at
    // here, because a failed parse would show up in the row's Window.
    known.Window = ParseDropWindow("19:00-20:00@Z", error);
    known.NextLookupMs = 5000;
    WatchTarget storedOnly{.Domain = "stored.com"};
    storedOnly.State = WatchState::Lost;
    storedOnly.Reason = "registered by someone else";
    storedOnly.ExpectedDropDay = "2027-01-10";

    WatchSnapshot snapshot;
    // The snapshot knows one of the two names; the other has to keep its stored state, reason and
    // drop day.
    snapshot.Targets.resize(1);
    snapshot.Targets[0].Domain = "known.com";
    snapshot.Targets[0].State = WatchState::Polling;
    snapshot.Targets[0].Reason = "inside its window";
    snapshot.Targets[0].ExpectedDropMs = 7000;
    snapshot.Targets[0].NextLookupMs = 6000;

    const auto rows = WatchRowsOf({known, storedOnly}, snapshot);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].State, WatchState::Polling);
    EXPECT_EQ(rows[0].Reason, "inside its window");
    // The stored target has no drop time in ms, so 7000 can come from the snapshot alone, whereas
    // 6000 for the next look-up replaces the stored 5000.
    EXPECT_EQ(rows[0].ExpectedDropMs, 7000);
    EXPECT_EQ(rows[0].NextLookupMs, 6000);
    EXPECT_EQ(rows[0].Window, "19:00-20:00@+00:00");
    EXPECT_EQ(rows[0].Budget, "9");
    EXPECT_EQ(rows[1].State, WatchState::Lost);
    EXPECT_EQ(rows[1].ExpectedDropDay, "2027-01-10");
    EXPECT_FALSE(rows[1].NextLookupMs) << "0 in the store: not planned";

    // Without a snapshot the stored values stand: the default state Waiting and the look-up at
    // 5000.
    const auto withoutWatcher = WatchRowsOf({known}, std::nullopt);
    EXPECT_EQ(withoutWatcher[0].State, WatchState::Waiting);
    EXPECT_EQ(withoutWatcher[0].NextLookupMs, 5000);
}

TEST(WatchListModelTest, CountdownCountsWholeSecondsUpAndDays) {
    // Part of a second counts as a whole one, so 9001 ms gives 10 s, and "已到" appears at zero or
    // below. Days are split off from exactly 86400000 ms; one second less still reads 23:59:59.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "已到"},
        {-5000, "已到"},
        {1, "00:00:01"},
        {9'000, "00:00:09"},
        {9'001, "00:00:10"},
        {3'600'000, "01:00:00"},
        {86'399'000, "23:59:59"},
        {86'400'000, "1天 00:00:00"},
        {2 * 86'400'000 + 3 * 3'600'000 + 4 * 60'000 + 5'000, "2天 03:04:05"},
    };
    for (const auto& [remaining, text] : cases) {
        EXPECT_EQ(WatchListModel::CountdownText(remaining), QString::fromUtf8(text)) << remaining;
    }
}

} // namespace
} // namespace regsniper
