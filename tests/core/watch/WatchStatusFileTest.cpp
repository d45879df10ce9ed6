// The running watcher's status file reads back into the snapshot it was written from, and what
// is not such a file reads as none.
#include "core/watch/WatchStatusFile.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

using namespace regsniper;
using regsniper::test::TestWorkDir;

namespace {

// Compares field by field, so a field added to WatchTargetRow must be added here too, or its loss
// in the file would go unnoticed.
bool SameRows(const WatchTargetRow& a, const WatchTargetRow& b) {
    return a.Domain == b.Domain && a.State == b.State && a.Reason == b.Reason &&
           a.ChangedMs == b.ChangedMs && a.ExpectedDropMs == b.ExpectedDropMs &&
           a.ExpectedDropDay == b.ExpectedDropDay && a.NextLookupMs == b.NextLookupMs;
}

TEST(WatchStatusFile, ReadsBackWhatWasWritten) {
    TestWorkDir dir;
    WatchSnapshot written;
    // The first row fills every field, with non-ASCII text among them. The second leaves the
    // optional times unset, and they must come back unset and not as 0.
    written.Targets = {
        {"polled.com", WatchState::Polling, "删除窗口内轮询", 1'800'000'000'000, 1'800'000'100'000,
         "2027-01-15", 1'800'000'002'000},
        {"moment.com", WatchState::Armed, "", 5, std::nullopt, "", std::nullopt},
    };
    // One count in each array is set, at a place found through its enum, so a count read back
    // under another name would show.
    written.Lookups[static_cast<size_t>(LookupOutcome::RateLimited)] = 3;
    written.Orders[static_cast<size_t>(OrderState::Ambiguous)] = 2;
    written.ClockOffsetMs = -12.5;
    // The small times all differ (5, 6, 7, 8), so two fields swapped in writing or reading cannot
    // cancel out.
    written.ClockCheckedMs = 7;
    written.LastPollMs = 8;
    written.StartedMs = 6;
    written.LoopAlive = true;
    std::string error;
    const std::string path = dir.File(kWatchStatusFileName).string();
    ASSERT_TRUE(WriteWatchStatus(path, written, error)) << error;

    const auto read = ReadWatchStatus(path);
    ASSERT_TRUE(read);
    // Asserted before the rows are indexed below.
    ASSERT_EQ(read->Targets.size(), 2u);
    EXPECT_TRUE(SameRows(read->Targets[0], written.Targets[0]));
    EXPECT_TRUE(SameRows(read->Targets[1], written.Targets[1]));
    EXPECT_EQ(read->Lookups, written.Lookups);
    EXPECT_EQ(read->Orders, written.Orders);
    EXPECT_EQ(read->ClockOffsetMs, -12.5);
    EXPECT_EQ(read->ClockCheckedMs, 7);
    EXPECT_EQ(read->LastPollMs, 8);
    EXPECT_EQ(read->StartedMs, 6);
    EXPECT_TRUE(read->LoopAlive);
    EXPECT_EQ(read->CountIn(WatchState::Armed), 1);
}

TEST(WatchStatusFile, WhatIsNoStatusReadsAsNone) {
    TestWorkDir dir;
    EXPECT_FALSE(ReadWatchStatus(dir.File("missing.json").string()));
    // In order: nothing, a cut-off object, the wrong outer type, no targets, an unknown state
    // name, and text where a count belongs.
    for (const char* text :
         {"", "{", "[]", R"({"loop_alive": true})", R"({"targets": [{"state": "asleep"}]})",
          R"({"targets": [], "lookups": {"free": "many"}})"}) {
        EXPECT_FALSE(WatchSnapshotFromJson(text)) << text;
    }
    // The targets list alone is enough; the other fields may be missing, but not of the wrong
    // type.
    EXPECT_TRUE(WatchSnapshotFromJson(R"({"targets": []})"));
}

} // namespace
