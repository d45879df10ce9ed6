/*
 * Runs the history recorder against a real SQLite file in a temporary working directory and reads
 * back what landed there. Engine events go in through OnEvent, wait in the recorder's queue, and
 * are read over a separate read-only HistoryDb with HistoryQuery, so a test that feeds events
 * calls Flush before it reads. The later tests cover what happens around the file: pruning at
 * start, a damaged file, a path that cannot be opened, and the file's rights. The store's name is
 * relative, so a TestWorkDir has to exist before a recorder or store is opened.
 */
#include "core/history/HistoryDb.h"
#include "core/history/HistoryQuery.h"
#include "core/history/HistoryRecorder.h"
#include "support/HistoryEvents.h"
#include "support/RecordedHistory.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace regsniper;
using namespace regsniper::test;

namespace {

// In milliseconds, like the WallMs values it is taken from: 24 * 60 * 60 * 1000 = 86400000.
constexpr int64_t kDay = 86400000;
constexpr int64_t kNow = 1797000000000; // a moment in December 2026

std::shared_ptr<HistoryRecorder> StartRecorder(HistoryRecorderOptions options = {}) {
    return HistoryRecorder::Start(kHistoryFileName, options);
}

// Hands the events over in order on the calling thread. They may still sit in the queue on return.
void Feed(HistoryRecorder& recorder, const std::vector<EngineEvent>& events) {
    for (const auto& event : events) {
        recorder.OnEvent(event);
    }
}

// Opens a second connection beside the recorder's. The check is an EXPECT because an ASSERT cannot
// be used in a function that returns a value; a null result goes back to the caller.
std::unique_ptr<HistoryDb> OpenStore() {
    HistoryOpenResult opened;
    auto db = HistoryDb::Open(kHistoryFileName, HistoryDb::Mode::ReadOnly, opened);
    EXPECT_NE(db, nullptr) << opened.Error;
    return db;
}

std::vector<AttemptRecord> AllAttempts(HistoryDb& db, const HistoryFilter& filter = {}) {
    std::vector<AttemptRecord> rows;
    std::string error;
    EXPECT_TRUE(HistoryQuery(db).Attempts(filter, 1000, std::nullopt, rows, error)) << error;
    return rows;
}

} // namespace

TEST(HistoryStore, ARunLandsWithEveryField) {
    TestWorkDir dir;
    ScopedMessageRecorder messages;
    {
        auto recorder = StartRecorder();
        ASSERT_NE(recorder, nullptr);
        // Makes the reply longer than the part that is stored: "ok 成功" is 3 + 6 = 9 bytes in
        // UTF-8, and 600 more give the 609 checked below, while ReplyHead stops at 512.
        const std::string longReply(600, 'x');
        Feed(*recorder, SnipeRun(7, "例子.com",
                                 {{"例子.com", "甲", AttemptVerdict::Failure, kNow, -1, 3000.5, 0,
                                   "Connection refused", ""},
                                  {"例子.com", "乙", AttemptVerdict::Success, kNow + 6000, 12.25,
                                   40.5, 200, "", "ok 成功" + longReply}},
                                 RunEndReason::Success, kNow - 5));
        recorder->Flush();
    }
    EXPECT_TRUE(messages.Texts().empty());
    struct stat info {};
    ASSERT_EQ(stat(kHistoryFileName, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    auto db = OpenStore();
    ASSERT_NE(db, nullptr);
    const auto rows = AllAttempts(*db);
    ASSERT_EQ(rows.size(), 2u);
    const AttemptRecord& success = rows[0]; // newest first
    EXPECT_EQ(success.Domain, "例子.com");
    EXPECT_EQ(success.Interface, "乙");
    EXPECT_EQ(success.Attempt, 2);
    EXPECT_EQ(success.LaunchMs, kNow + 6000);
    EXPECT_EQ(success.FirstByteMs, 12.25);
    EXPECT_EQ(success.TotalMs, 40.5);
    EXPECT_EQ(success.HttpStatus, 200);
    EXPECT_EQ(success.Verdict, "success");
    EXPECT_EQ(success.Bytes, 609);
    EXPECT_EQ(success.ReplyHead.size(), 512u);
    EXPECT_EQ(success.ReplyHead.substr(0, 9), "ok 成功");
    const AttemptRecord& failure = rows[1];
    EXPECT_EQ(failure.Verdict, "failure");
    EXPECT_EQ(failure.Error, "Connection refused");
    // The sample's first-byte time of -1 reads back as an empty optional, not as a number.
    EXPECT_EQ(failure.FirstByteMs, std::nullopt);
    EXPECT_EQ(failure.HttpStatus, 0);
    EXPECT_EQ(failure.RunId, success.RunId);

    std::optional<RunRecord> run;
    std::string error;
    ASSERT_TRUE(HistoryQuery(*db).Run(success.RunId, run, error)) << error;
    ASSERT_TRUE(run);
    EXPECT_EQ(run->Engine, "snipe");
    EXPECT_EQ(run->Task, 1);
    EXPECT_EQ(run->Domain, "例子.com");
    EXPECT_EQ(run->DomainCount, 1);
    EXPECT_EQ(run->Interfaces, "甲\n乙");
    EXPECT_EQ(run->StartMs, kNow - 5);
    // The last attempt launched at kNow + 6000 and took 40.5 ms, so the end of 6040.5 is kept as
    // 6041.
    EXPECT_EQ(run->EndMs, kNow + 6041);
    EXPECT_EQ(run->EndReason, "success");
    EXPECT_EQ(run->DroppedEvents, 0);

    // WAL mode is written into the database file, so this separate connection reports what the
    // recorder set.
    sqlite3_stmt* mode = nullptr;
    sqlite3_prepare_v2(db->Handle(), "PRAGMA journal_mode", -1, &mode, nullptr);
    ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
    sqlite3_finalize(mode);
}

TEST(HistoryStore, EventsWhoseCompanionsWereLostStillLand) {
    TestWorkDir dir;
    auto recorder = StartRecorder();
    ASSERT_NE(recorder, nullptr);
    // No start of run 3, and attempt 2 arrives without its launch; an unfinished one stays
    // open; run numbers restart with the next program run, so run 3 of before is not reused.
    const SampleAttempt a{"a.com", "x", AttemptVerdict::Unknown, kNow, 5, 50, 200, "", "?"};
    recorder->OnEvent(Launched(3, 1, a));
    // The finish alone has to make a row: it brings the launch time with it, as the LaunchMs check
    // below shows.
    recorder->OnEvent(Finished(3, 2, a));
    recorder->Flush();
    auto db = OpenStore();
    auto rows = AllAttempts(*db);
    ASSERT_EQ(rows.size(), 2u);
    // Both launched at kNow: the later row comes first.
    EXPECT_EQ(rows[0].Verdict, "unknown");
    EXPECT_EQ(rows[0].LaunchMs, kNow);
    EXPECT_EQ(rows[1].Verdict, "open");
    EXPECT_EQ(rows[0].RunId, rows[1].RunId);
    // The first recorder ends before another opens the same file; the reader in db stays open
    // across both.
    recorder->Stop();

    auto next = StartRecorder();
    next->OnEvent(Launched(3, 1, a));
    next->Flush();
    rows = AllAttempts(*db);
    ASSERT_EQ(rows.size(), 3u);
    // The three rows share kNow, so the row stored last is first: rows[0] comes from the second
    // recorder and rows[2] is attempt 1 of the first. The engine's run number is 3 in both, the
    // stored RunId differs.
    EXPECT_NE(rows[0].RunId, rows[2].RunId);
}

TEST(HistoryStore, AFullQueueDropsAndTheRunKeepsTheCount) {
    TestWorkDir dir;
    HistoryRecorderOptions options;
    options.QueueCapacity = 3;
    options.WriteEvery = std::chrono::hours(1); // nothing leaves the queue until the flush
    auto recorder = StartRecorder(options);
    ASSERT_NE(recorder, nullptr);
    const SampleAttempt a{"a.com", "x", AttemptVerdict::Failure, kNow, 5, 50, 200, "", ""};
    // One start, three launches with their finishes and one end make 1 + 3 * 2 + 1 = 8 events. The
    // queue takes the start and the first attempt's pair; the other five are dropped.
    const auto events =
        SnipeRun(1, "a.com", {a, a, a}, RunEndReason::Stopped, kNow); // 8 events, 3 fit
    Feed(*recorder, events);
    EXPECT_EQ(recorder->Dropped(), 5u);
    recorder->Flush();
    auto db = OpenStore();
    const auto rows = AllAttempts(*db);
    ASSERT_EQ(rows.size(), 1u);
    std::optional<RunRecord> run;
    std::string error;
    ASSERT_TRUE(HistoryQuery(*db).Run(rows[0].RunId, run, error));
    // The run's end was among the dropped events, yet the count reaches its row: it does not
    // depend on that event arriving.
    EXPECT_EQ(run->DroppedEvents, 5);
}

TEST(HistoryStore, OldAttemptsArePrunedAtStart) {
    TestWorkDir dir;
    // Pruning measures age against the real clock, so the samples are placed from it instead of
    // from kNow. 91 and 89 days lie on either side of the default limit of 90, with a day to spare
    // each way.
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const SampleAttempt old{"old.com", "x", AttemptVerdict::Failure, now - 91 * kDay, 5, 5, 0,
                            "",        ""};
    const SampleAttempt recent{"new.com", "x", AttemptVerdict::Failure, now - 89 * kDay, 5, 5, 0,
                               "",        ""};
    {
        HistoryRecorderOptions keepAll;
        keepAll.KeepDays = 0;
        auto recorder = StartRecorder(keepAll);
        Feed(*recorder, SnipeRun(1, "old.com", {old}, RunEndReason::Stopped, old.WallMs));
        Feed(*recorder, SnipeRun(2, "new.com", {recent}, RunEndReason::Stopped, recent.WallMs));
        recorder->Flush();
    }
    auto db = OpenStore();
    EXPECT_EQ(AllAttempts(*db).size(), 2u);
    // The temporary recorder lives until the end of this statement. The read below relies on Flush
    // returning after the pruning is done.
    StartRecorder()->Flush(); // the default keeps 90 days
    const auto rows = AllAttempts(*db);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Domain, "new.com");
    // Asks the runs table directly: pruning has to take the emptied run along with its attempt.
    // The text is compared before the next step, because SQLite may free it then.
    sqlite3_stmt* runs = nullptr;
    sqlite3_prepare_v2(db->Handle(), "SELECT domain FROM runs", -1, &runs, nullptr);
    ASSERT_EQ(sqlite3_step(runs), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(runs, 0)), "new.com");
    EXPECT_EQ(sqlite3_step(runs), SQLITE_DONE);
    sqlite3_finalize(runs);
}

TEST(HistoryStore, ADamagedFileIsMovedAsideAndANewStoreMade) {
    TestWorkDir dir;
    // SQLite recognises its files by a fixed header at the start, which this text lacks, so the
    // file is refused as a database.
    const std::string junk =
        "this is not an SQLite file, whatever its name says" + std::string(4096, '\x7f');
    dir.Write(kHistoryFileName, junk);
    ScopedMessageRecorder messages;
    auto recorder = StartRecorder();
    ASSERT_NE(recorder, nullptr);
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        if (entry.path().filename().string().rfind("history.db.damaged-", 0) == 0) {
            aside.push_back(entry.path());
        }
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(dir.Read(aside[0].filename()), junk) << "the damaged file is kept as it was";
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], HistoryMovedAsideText(aside[0].string().substr(
                                       aside[0].string().find("history.db"))));
    Feed(*recorder,
         SnipeRun(1, "a.com", {{"a.com", "x", AttemptVerdict::Failure, kNow, 1, 2, 0, "", ""}},
                  RunEndReason::Stopped, kNow));
    recorder->Flush();
    auto db = OpenStore();
    EXPECT_EQ(AllAttempts(*db).size(), 1u);
}

TEST(HistoryStore, AStoreThatCannotBeOpenedIsReportedOnceAndLeftOut) {
    TestWorkDir dir;
    struct Case {
        const char* What;
        std::function<std::string()> Prepare; // gives the store's path
    } cases[] = {
        {"a folder in the way",
         [&] {
             std::filesystem::create_directory(dir.File("blocked.db"));
             return std::string("blocked.db");
         }},
        {"a file in place of its folder",
         [&] {
             dir.Write("plain", "");
             return std::string("plain/history.db");
         }},
        {"a read-only folder",
         [&] {
             std::filesystem::create_directory(dir.File("ro"));
             std::filesystem::permissions(dir.File("ro"), std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_exec);
             return std::string("ro/history.db");
         }},
    };
    for (const auto& c : cases) {
        if (std::string(c.What) == "a read-only folder" && geteuid() == 0) {
            continue; // the superuser writes anywhere
        }
        SCOPED_TRACE(c.What);
        ScopedMessageRecorder messages;
        EXPECT_EQ(HistoryRecorder::Start(c.Prepare(), {}), nullptr);
        ASSERT_EQ(messages.Texts().size(), 1u);
        EXPECT_EQ(messages.Texts()[0].rfind(HistoryUnavailableText(""), 0), 0u);
    }
}

TEST(HistoryStore, AnExistingStoreLosesOthersRightsWhenOpened) {
    // Each mode gets its own directory, so rights tightened in the first pass cannot help the
    // second.
    for (const HistoryDb::Mode mode : {HistoryDb::Mode::ReadOnly, HistoryDb::Mode::ReadWrite}) {
        TestWorkDir dir;
        ASSERT_TRUE(RecordHistory({}));
        dir.Write("history.db-wal", ""); // as a store left open by a crash keeps it
        for (const char* file : {"history.db", "history.db-wal"}) {
            chmod(dir.File(file).c_str(), 0644);
        }
        HistoryOpenResult opened;
        const auto db = HistoryDb::Open(kHistoryFileName, mode, opened);
        ASSERT_NE(db, nullptr) << opened.Error;
        // db is still open here: SQLite can remove the -wal file when the last connection closes,
        // and the check needs both files.
        for (const char* file : {"history.db", "history.db-wal"}) {
            struct stat info {};
            ASSERT_EQ(stat(dir.File(file).c_str(), &info), 0) << file;
            EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
        }
    }
}
