#include "core/history/HistoryDb.h"
#include "core/history/HistoryText.h"
#include "support/CliRunner.h"
#include "support/FakeChatServices.h"
#include "support/HistoryEvents.h"
#include "support/ProgramDir.h"
#include "support/RecordedHistory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

using namespace regsniper;
using namespace regsniper::test;

namespace {

// Two snipe runs a day apart: two failures then a success on the first day, one unknown on the
// second.
struct HistoryCli : testing::Test {
    // Members are built before SetUp runs, so the directory is in place when the history is
    // recorded.
    ProgramDir Dir{kNoInterfaces};
    // One hour (3600000 ms) past local midnight, which keeps the attempts, at most 2 seconds
    // later, well inside the day that `--since` cuts at.
    int64_t Day1 = *LocalDayStartMs("2026-12-01") + 3600000;
    int64_t Day2 = *LocalDayStartMs("2026-12-02") + 3600000;

    void SetUp() override {
        // After the launch time come first-byte time, total time and HTTP status. The -1 stands
        // for no first byte at all; the JSON test expects null for it.
        const std::vector<SampleAttempt> first = {
            {"a.com", "甲", AttemptVerdict::Failure, Day1, 10, 20, 200, "", "no"},
            {"a.com", "乙", AttemptVerdict::Failure, Day1 + 1000, -1, 5000, 0, "timed out", ""},
            {"a.com", "甲", AttemptVerdict::Success, Day1 + 2000, 30, 40, 200, "", "yes"}};
        const std::vector<SampleAttempt> second = {
            {"b.com", "乙", AttemptVerdict::Unknown, Day2, 50, 60, 200, "", "?"}};
        ASSERT_TRUE(RecordHistory({SnipeRun(1, "a.com", first, RunEndReason::Success, Day1),
                                   SnipeRun(2, "b.com", second, RunEndReason::Stopped, Day2)}));
    }
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the newline and yields no extra line after the last one, so the number of
    // lines equals the number of rows, and empty output gives zero.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST_F(HistoryCli, ListsNewestFirstUnderTheFilters) {
    // The interface filter reaches across runs: 乙 finds b.com from the second day and then a.com
    // from the first. A limit of 0 does not mean no rows, as the last case still expects one.
    struct Case {
        std::vector<std::string> Args;
        std::vector<std::string> Domains; // of the rows, in order
    } cases[] = {
        {{"history"}, {"b.com", "a.com", "a.com", "a.com"}},
        {{"history", "--domain", "a.com", "--limit", "2"}, {"a.com", "a.com"}},
        {{"history", "--interface", "乙"}, {"b.com", "a.com"}},
        {{"history", "--verdict", "success"}, {"a.com"}},
        {{"history", "--since", "2026-12-02"}, {"b.com"}},
        {{"history", "--limit", "0", "--verdict", "unknown"}, {"b.com"}},
    };
    for (const auto& c : cases) {
        // For the bare {"history"} the index is 1 % 1 = 0, so the trace shows the command itself;
        // longer cases show their first option.
        SCOPED_TRACE(c.Args[1 % c.Args.size()]);
        auto args = c.Args;
        args.push_back("--json");
        const auto result = RunCli(args);
        ASSERT_EQ(result.ExitCode, 0) << result.Err;
        const auto lines = Lines(result.Out);
        // Stops here on a wrong count, since the loop indexes Domains by output line.
        ASSERT_EQ(lines.size(), c.Domains.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(nlohmann::json::parse(lines[i])["domain"], c.Domains[i]);
        }
    }
}

TEST_F(HistoryCli, PrintsTheSameRowsAsTableJsonAndCsv) {
    const auto table = RunCli({"history", "--domain", "a.com", "--limit", "1"});
    ASSERT_EQ(table.ExitCode, 0) << table.Err;
    // The newest a.com row is the success at Day1 + 2000. Attempts are numbered within the run and
    // not per interface, so it is 3 although 甲 was tried only twice.
    EXPECT_EQ(table.Out, "time\trun\tdomain\tinterface\tattempt\tverdict\thttp_status\t"
                         "first_byte_ms\ttotal_ms\terror\n" +
                             LocalTimeText(Day1 + 2000) +
                             "\t1\ta.com\t甲\t3\tsuccess\t200\t30.0\t40.0\t\n");

    const auto json = RunCli({"history", "--verdict", "failure", "--json"});
    const auto lines = Lines(json.Out);
    ASSERT_EQ(lines.size(), 2u);
    // Newest first puts the timeout, launched a second after the other failure, on the first line.
    const auto timedOut = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(timedOut["interface"], "乙");
    EXPECT_EQ(timedOut["attempt"], 2);
    EXPECT_EQ(timedOut["launch_ms"], Day1 + 1000);
    EXPECT_TRUE(timedOut["first_byte_ms"].is_null());
    EXPECT_EQ(timedOut["total_ms"], 5000.0);
    EXPECT_EQ(timedOut["error"], "timed out");
    EXPECT_EQ(timedOut["http_status"], 0);

    // CSV has two columns the table lacks, bytes and reply_head, and ends its lines with CR LF.
    const auto csv = RunCli({"history", "--since", "2026-12-02", "--csv"});
    EXPECT_EQ(csv.Out, "run,time,domain,interface,attempt,verdict,http_status,first_byte_ms,"
                       "total_ms,bytes,error,reply_head\r\n2," +
                           LocalTimeText(Day2) + ",b.com,乙,1,unknown,200,50.0,60.0,1,,?\r\n");
}

TEST_F(HistoryCli, StatsGiveCountsAndFirstByteTimesPerInterface) {
    const auto result = RunCli({"history", "stats"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "interface\tattempts\tsuccesses\tfailures\tunknown\t"
                          "median_first_byte_ms\tp95_first_byte_ms\tqueued\tambiguous\tnot_sent\t"
                          "open\n"
                          "乙\t2\t0\t1\t1\t50.0\t50.0\t0\t0\t0\t0\n"
                          "甲\t2\t1\t1\t0\t10.0\t30.0\t0\t0\t0\t0\n");
    const auto since = RunCli({"history", "stats", "--since", "2026-12-02", "--json"});
    EXPECT_EQ(since.Out, "{\"interface\":\"乙\",\"attempts\":1,\"successes\":0,\"failures\":0,"
                         "\"unknown\":1,\"median_first_byte_ms\":50.0,\"p95_first_byte_ms\":50.0,"
                         "\"queued\":0,\"ambiguous\":0,\"not_sent\":0,\"open\":0}\n");
}

TEST(HistoryCliVerdicts, EachVerdictIsKeptFilteredCountedAndExported) {
    ProgramDir dir(kNoInterfaces);
    const int64_t day = *LocalDayStartMs("2026-12-03") + 3600000;
    // One attempt of each kind, the word its row must carry in the domain's first label.
    const std::vector<SampleAttempt> attempts = {
        {"success.com", "甲", AttemptVerdict::Success, day, 5, 9, 200, "", "ok"},
        {"failure.com", "甲", AttemptVerdict::Failure, day + 1, 5, 9, 200, "", "no"},
        {"queued.com", "甲", AttemptVerdict::Pending, day + 2, 5, 9, 200, "", "wait"},
        {"unknown.com", "甲", AttemptVerdict::Unknown, day + 3, 5, 9, 200, "", "?"},
        {"ambiguous.com", "甲", AttemptVerdict::Unknown, day + 4, -1, 9, 0, "timed out", ""},
        {"not_sent.com", "甲", AttemptVerdict::Unknown, day + 5, -1, 1, 0, "Connection refused", "",
         false},
    };
    auto events = SnipeRun(1, "success.com", attempts, RunEndReason::Stopped, day);
    // Still in flight when its program ended: launched, never finished.
    events.insert(
        events.end() - 1,
        Launched(1, 7, {"open.com", "甲", AttemptVerdict::Unknown, day + 6, -1, 0, 0, "", ""}));
    ASSERT_TRUE(RecordHistory({events}));

    for (const char* word :
         {"success", "failure", "queued", "unknown", "ambiguous", "not_sent", "open"}) {
        SCOPED_TRACE(word);
        const auto listed = RunCli({"history", "--verdict", word, "--json"});
        ASSERT_EQ(listed.ExitCode, 0) << listed.Err;
        const auto lines = Lines(listed.Out);
        ASSERT_EQ(lines.size(), 1u) << listed.Out;
        const auto row = nlohmann::json::parse(lines[0]);
        EXPECT_EQ(row["verdict"], word);
        EXPECT_EQ(row["domain"], std::string(word) + ".com");
        const auto csv = RunCli({"history", "--verdict", word, "--csv"});
        EXPECT_NE(csv.Out.find("," + std::string(word) + ","), std::string::npos) << csv.Out;
    }
    const auto stats = RunCli({"history", "stats", "--json"});
    EXPECT_EQ(stats.Out, "{\"interface\":\"甲\",\"attempts\":7,\"successes\":1,"
                         "\"failures\":1,\"unknown\":1,\"median_first_byte_ms\":5.0,"
                         "\"p95_first_byte_ms\":5.0,\"queued\":1,\"ambiguous\":1,"
                         "\"not_sent\":1,\"open\":1}\n");
}

TEST_F(HistoryCli, RefusesWhatItCannotRead) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"history", "--verdict", "won"},
          {"history", "--verdict", "pending"}, // the word of old stores, read as queued or open
          {"history", "--since", "2026-02-30"},
          {"history", "--limit", "-1"},
          {"history", "--json", "--csv"},
          {"history", "graph"}}) {
        SCOPED_TRACE(args[1]);
        EXPECT_EQ(RunCli(args).ExitCode, 2);
    }
}

TEST(HistoryCliWithoutStore, ShowsNothingAndMakesNoFile) {
    ProgramDir dir(kNoInterfaces);
    const auto result = RunCli({"history", "--csv"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    // With no store the CSV header still appears, so a reader of the output gets a valid table
    // without rows.
    EXPECT_EQ(result.Out, AttemptCsvHeader());
    EXPECT_FALSE(std::filesystem::exists(dir.File(kHistoryFileName)));
    // These bytes lack the header of an SQLite file. A damaged store is an error, code 1, while an
    // absent one counts as empty, code 0.
    dir.Write(kHistoryFileName, std::string(2048, 'x'));
    const auto damaged = RunCli({"history"});
    EXPECT_EQ(damaged.ExitCode, 1);
    EXPECT_NE(damaged.Err.find("file is not a database"), std::string::npos) << damaged.Err;
    EXPECT_EQ(dir.Read(kHistoryFileName), std::string(2048, 'x')) << "a reader never repairs";
}

TEST(AlertCli, TestsEveryEnabledTargetAndReportsEach) {
    ProgramDir dir(kNoInterfaces);
    FakeChatServices fake("SEC-right", "");
    // The DingTalk secret is left out so that each run below can add its own. The 1 ms pause keeps
    // the retries of the failing run short.
    const std::vector<std::string> targets = {
        "--set", "alert_retry_pause_ms=1",
        "--set", "alert_webhook=1",
        "--set", "alert_webhook_url=" + fake.WebhookUrl(),
        "--set", "alert_dingtalk=1",
        "--set", "alert_dingtalk_url=" + fake.DingTalkUrl(),
        "--set", "alert_telegram=1",
        "--set", "alert_telegram_api=" + fake.TelegramApi(),
        "--set", std::string("alert_telegram_token=") + FakeChatServices::kTelegramToken,
        "--set", std::string("alert_telegram_chat_id=") + FakeChatServices::kTelegramChat};
    auto args = targets;
    args.insert(args.end(), {"--set", "alert_dingtalk_secret=SEC-right", "alert", "test"});
    const auto good = RunCli(args);
    EXPECT_EQ(good.ExitCode, 0) << good.Err;
    EXPECT_EQ(good.Out, "webhook: ok\ndingtalk: ok\ntelegram: ok\n");
    EXPECT_NE(fake.Messages()[1].Text.find("提醒测试"), std::string::npos);

    // Starting again from `targets` drops the right secret, which would otherwise stand beside the
    // wrong one.
    args = targets;
    args.insert(args.end(), {"--set", "alert_dingtalk_secret=SEC-wrong", "alert", "test"});
    const auto bad = RunCli(args);
    EXPECT_EQ(bad.ExitCode, 1);
    // The fake answers a bad signature with HTTP 200 and an error code in the body, so the status
    // alone must not count as delivery. One failed target makes the exit code 1 but does not keep
    // Telegram from being tried.
    EXPECT_EQ(bad.Out, "webhook: ok\ndingtalk: failed after 3 tries: HTTP 200: 310000 \"sign not "
                       "match\"\ntelegram: ok\n");

    const auto none = RunCli({"alert", "test"});
    // Having nothing to test is a failure, so a setup with no target enabled cannot pass for a
    // working one.
    EXPECT_EQ(none.ExitCode, 1);
    EXPECT_EQ(none.Err, "no alert target is enabled\n");
}
