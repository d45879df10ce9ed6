// Two programs on one history.db: a store another process holds (its writer, its start-up
// prune) delays this program's history but loses none of it, keeps each run in one row and is
// never reported as a store that cannot be opened; the retention deletes in small steps that
// let the writes through.
#include "core/history/HistoryQuery.h"
#include "core/history/HistoryRecorder.h"
#include "support/HistoryEvents.h"
#include "support/StoreLockHolder.h"
#include "support/TestWorkDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace regsniper;
using namespace regsniper::test;

namespace {

constexpr int64_t kDay = 86400000;

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Feed(HistoryRecorder& recorder, const std::vector<EngineEvent>& events, size_t from,
          size_t to) {
    for (size_t i = from; i < to; ++i) {
        recorder.OnEvent(events[i]);
    }
}

int64_t Count(const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(kHistoryFileName, &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    const int64_t count =
        sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close_v2(db);
    return count;
}

} // namespace

TEST(HistoryContention, AStoreHeldByAnotherProcessDelaysTheRunButLosesNoneOfIt) {
    TestWorkDir dir;
    StoreLockHolder other(kHistoryFileName); // forked before any thread of this test
    ScopedMessageRecorder messages;
    HistoryRecorder::Start(kHistoryFileName, {})->Stop(); // the store as an earlier run left it

    const int64_t now = NowMs();
    std::vector<SampleAttempt> attempts;
    for (int i = 0; i < 4; ++i) {
        attempts.push_back({"held.com", "x",
                            i == 3 ? AttemptVerdict::Success : AttemptVerdict::Failure,
                            now + i * 1000, 5, 50, 200, "", "taken"});
    }
    const auto events = SnipeRun(1, "held.com", attempts, RunEndReason::Success, now - 5);
    ASSERT_EQ(events.size(), 10u);

    // Held while the recorder opens and while the run's start goes in; held again for its end,
    // after its first attempts were written.
    ASSERT_TRUE(other.Hold());
    auto recorder = HistoryRecorder::Start(kHistoryFileName, {});
    ASSERT_NE(recorder, nullptr);
    Feed(*recorder, events, 0, 5);
    ASSERT_TRUE(WaitUntil([&] { return recorder->Requeued() >= 1; }));
    ASSERT_TRUE(other.Release());
    recorder->Flush();
    EXPECT_EQ(Count("SELECT count(*) FROM attempts"), 2);

    ASSERT_TRUE(other.Hold());
    const uint64_t before = recorder->Requeued();
    Feed(*recorder, events, 5, events.size());
    ASSERT_TRUE(WaitUntil([&] { return recorder->Requeued() >= before + 2; }));
    ASSERT_TRUE(other.Release());
    recorder->Flush();

    EXPECT_EQ(messages.Texts(), std::vector<std::string>{}) << "busy is not unavailable";
    EXPECT_EQ(recorder->Dropped(), 0u);
    EXPECT_EQ(Count("SELECT count(*) FROM runs"), 1) << "one run, one row";
    EXPECT_EQ(Count("SELECT count(*) FROM runs WHERE end_reason = 'success' AND start_ms = " +
                    std::to_string(now - 5) + " AND end_ms IS NOT NULL"),
              1);
    EXPECT_EQ(Count("SELECT count(*) FROM attempts WHERE verdict != 'open'"), 4);
    EXPECT_EQ(Count("SELECT count(DISTINCT run_id) FROM attempts"), 1);
}

TEST(HistoryContention, TheStartUpPruneDeletesInStepsThatLetTheWritesThrough) {
    TestWorkDir dir;
    StoreLockHolder other(kHistoryFileName);
    const int64_t now = NowMs();
    {
        HistoryRecorderOptions keepAll;
        keepAll.KeepDays = 0;
        auto seed = HistoryRecorder::Start(kHistoryFileName, keepAll);
        FeedSampleHistory(*seed, 20000, now - 200 * kDay); // all of it past the 90 days
        seed->Flush();
    }
    ASSERT_EQ(Count("SELECT count(*) FROM attempts"), 20000);

    HistoryRecorderOptions options;
    options.PruneStepRows = 50;
    auto recorder = HistoryRecorder::Start(kHistoryFileName, options);
    ASSERT_NE(recorder, nullptr);
    const SampleAttempt fresh{"fresh.com", "x", AttemptVerdict::Failure, now, 5, 50, 200, "", ""};
    const auto events = SnipeRun(1, "fresh.com", {fresh}, RunEndReason::Stopped, now);
    for (const auto& event : events) {
        recorder->OnEvent(event);
    }
    ASSERT_TRUE(WaitUntil(
        [] { return Count("SELECT count(*) FROM attempts WHERE domain = 'fresh.com'") == 1; }));
    EXPECT_GT(Count("SELECT count(*) FROM attempts WHERE domain != 'fresh.com'"), 0)
        << "the new run did not wait for the whole prune";

    // Another program may write between two steps.
    ASSERT_TRUE(other.Hold());
    ASSERT_TRUE(other.Release());
    recorder->Flush();
    EXPECT_EQ(Count("SELECT count(*) FROM attempts"), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM runs"), 1);
}

TEST(HistoryContention, AStoreStillHeldAtTheExitIsSaidAsAFailedWriteNotAsUnopenable) {
    TestWorkDir dir;
    StoreLockHolder other(kHistoryFileName);
    ScopedMessageRecorder messages;
    HistoryRecorder::Start(kHistoryFileName, {})->Stop();
    ASSERT_TRUE(other.Hold());
    auto recorder = HistoryRecorder::Start(kHistoryFileName, {});
    ASSERT_NE(recorder, nullptr);
    const int64_t now = NowMs();
    const auto events = SnipeRun(
        1, "late.com", {{"late.com", "x", AttemptVerdict::Failure, now, 5, 50, 200, "", ""}},
        RunEndReason::Stopped, now);
    for (const auto& event : events) {
        recorder->OnEvent(event);
    }
    recorder->Stop(); // waits a bounded while for the other process, then gives up
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0].rfind(HistoryWriteFailedText(""), 0), 0u) << messages.Texts()[0];
}

TEST(HistoryContention, ProgramsMakingTheStoreAtOnceAllOpenIt) {
    TestWorkDir dir;
    // Making the file WAL takes it whole for a moment: an opener (here six at once, as six
    // programs started together) meeting another there waits rather than failing.
    for (int round = 0; round < 20; ++round) {
        const std::string path = "made-" + std::to_string(round) + ".db";
        std::vector<std::thread> openers;
        std::atomic<int> opened{0};
        std::mutex mutex;
        std::vector<std::string> errors;
        for (int i = 0; i < 6; ++i) {
            openers.emplace_back([&] {
                HistoryOpenResult result;
                if (HistoryDb::Open(path, HistoryDb::Mode::ReadWrite, result) != nullptr) {
                    ++opened;
                } else {
                    std::lock_guard lock(mutex);
                    errors.push_back(result.Error);
                }
            });
        }
        for (auto& opener : openers) {
            opener.join();
        }
        ASSERT_EQ(opened, 6) << errors[0];
    }
}
