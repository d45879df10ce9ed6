/*
 * Checks reading the history back: filters, paging, per-interface statistics, the text helpers,
 * and rows stored with earlier verdict words. The fixture records two runs, then opens the store
 * read-only and hands it to a HistoryQuery for each call. The expected counts follow from the
 * index arithmetic in SetUp, so a change there shifts the numbers in several tests. The old-store
 * test writes its rows with raw SQL instead.
 */
#include "core/history/HistoryQuery.h"
#include "core/history/HistoryDb.h"
#include "core/history/HistoryText.h"
#include "support/HistoryEvents.h"
#include "support/RecordedHistory.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace regsniper;
using namespace regsniper::test;

namespace {

// One day of 24 hours in milliseconds, the unit of the launch times.
constexpr int64_t kDay = 86400000;

// Two days of attempts: 30 on the first through "a" and "b", 10 on the second through "c".
struct HistoryFixture : testing::Test {
    // Declared before Db, so it is destroyed after it and outlives the open database.
    TestWorkDir Dir;
    std::unique_ptr<HistoryDb> Db;
    int64_t FirstDay = *LocalDayStartMs("2026-12-01");

    void SetUp() override {
        std::vector<SampleAttempt> first;
        // Every third attempt is x.com, which gives 10 against 20 for y.com, and the interfaces
        // alternate for 15 each. The one success, i == 29, falls on y.com through "b".
        for (int i = 0; i < 30; ++i) {
            // Pairs launched in the same millisecond, so paging has to break ties.
            first.push_back({i % 3 == 0 ? "x.com" : "y.com", i % 2 == 0 ? "a" : "b",
                             i == 29 ? AttemptVerdict::Success : AttemptVerdict::Failure,
                             FirstDay + 1000 * (i / 2), static_cast<double>(i + 1), 100, 200, "",
                             ""});
        }
        std::vector<SampleAttempt> second;
        // The first five attempts carry -1 as their first-byte time, meaning no reply byte came,
        // and the other five carry 7 ms. The first launch is exactly at FirstDay + kDay, which
        // puts it on the edge that the time filters test.
        for (int i = 0; i < 10; ++i) {
            second.push_back({"z.com", "c", AttemptVerdict::Unknown, FirstDay + kDay + i,
                              i < 5 ? -1 : 7.0, 10, 200, "", ""});
        }
        ASSERT_TRUE(RecordHistory({SnipeRun(1, "x.com", first, RunEndReason::Success, FirstDay),
                                   SnipeRun(2, "z.com", second, RunEndReason::Stopped, FirstDay)}));
        HistoryOpenResult opened;
        Db = HistoryDb::Open(kHistoryFileName, HistoryDb::Mode::ReadOnly, opened);
        ASSERT_NE(Db, nullptr);
    }
};

// Arguments left at their defaults, an empty string or 0, do not restrict the result, as the "all"
// case with its 40 rows shows.
HistoryFilter Filter(std::string domain = "", std::string interface = "", std::string verdict = "",
                     int64_t since = 0, int64_t until = 0, int64_t run = 0) {
    HistoryFilter filter;
    filter.Domain = std::move(domain);
    filter.Interface = std::move(interface);
    filter.Verdict = std::move(verdict);
    filter.SinceMs = since;
    filter.UntilMs = until;
    filter.RunId = run;
    return filter;
}

} // namespace

TEST_F(HistoryFixture, FiltersSelectWhatTheySay) {
    struct Case {
        const char* What;
        HistoryFilter Filter;
        // The attempt launched exactly at FirstDay + kDay is among the 10 "since the second day"
        // but not among the 30 of "the first day", so SinceMs is inclusive and UntilMs exclusive.
        // "together" takes the 15 even indexes of "a" and drops the 5 that are multiples of 6,
        // which are x.com, leaving 10.
        int64_t Expected;
    } cases[] = {
        {"all", Filter(), 40},
        {"domain", Filter("x.com"), 10},
        {"domain is exact", Filter("x"), 0},
        {"interface", Filter("", "c"), 10},
        {"verdict", Filter("", "", "success"), 1},
        {"since the second day", Filter("", "", "", FirstDay + kDay), 10},
        {"the first day", Filter("", "", "", FirstDay, FirstDay + kDay), 30},
        {"together", Filter("y.com", "a", "failure"), 10},
        {"run", Filter("", "", "", 0, 0, 2), 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        int64_t count = -1;
        std::string error;
        ASSERT_TRUE(HistoryQuery(*Db).Count(c.Filter, count, error)) << error;
        EXPECT_EQ(count, c.Expected);
        std::vector<AttemptRecord> rows;
        // The limit of 100 is above the 40 stored rows, so the listing is not cut and must agree
        // with Count.
        ASSERT_TRUE(HistoryQuery(*Db).Attempts(c.Filter, 100, std::nullopt, rows, error));
        EXPECT_EQ(static_cast<int64_t>(rows.size()), c.Expected);
    }
}

TEST_F(HistoryFixture, PagesFollowEachOtherNewestFirstWithoutGapsOrRepeats) {
    std::vector<AttemptRecord> all;
    std::optional<AttemptCursor> after;
    // Forty rows at 7 a page make five full pages, one of 5 and then an empty one that ends the
    // loop. The bound of 10 stops a cursor that does not advance from looping forever.
    for (int page = 0; page < 10; ++page) {
        std::vector<AttemptRecord> rows;
        std::string error;
        ASSERT_TRUE(HistoryQuery(*Db).Attempts({}, 7, after, rows, error)) << error;
        if (rows.empty()) {
            break;
        }
        all.insert(all.end(), rows.begin(), rows.end());
        // The cursor needs the Id as well as the time. The third page ends at row 21, after the
        // second day's 10 rows and 11 of the first day's, which is between two attempts of the
        // same millisecond. With the time alone the other one would be skipped or read twice.
        after = AttemptCursor{rows.back().LaunchMs, rows.back().Id};
    }
    ASSERT_EQ(all.size(), 40u);
    // The order is strict, so a repeated row would fail here; with the size of 40 above, that
    // rules out gaps too.
    for (size_t i = 1; i < all.size(); ++i) {
        EXPECT_TRUE(all[i - 1].LaunchMs > all[i].LaunchMs ||
                    (all[i - 1].LaunchMs == all[i].LaunchMs && all[i - 1].Id > all[i].Id))
            << "row " << i;
    }
}

TEST_F(HistoryFixture, StatsCountVerdictsAndTakeFirstBytePercentiles) {
    std::vector<InterfaceStats> stats;
    std::string error;
    ASSERT_TRUE(HistoryQuery(*Db).Stats(0, stats, error)) << error;
    ASSERT_EQ(stats.size(), 3u);
    EXPECT_EQ(stats[0].Interface, "a");
    EXPECT_EQ(stats[0].Attempts, 15);
    EXPECT_EQ(stats[0].Of(OrderState::Failure), 15);
    // "a" took 1, 3, ..., 29 ms: the median is the 8th of 15, the 95th percentile the 15th.
    EXPECT_EQ(stats[0].MedianFirstByteMs, 15.0);
    EXPECT_EQ(stats[0].P95FirstByteMs, 29.0);
    EXPECT_EQ(stats[1].Of(OrderState::Success), 1);
    EXPECT_EQ(stats[1].Of(OrderState::Failure), 14);
    EXPECT_EQ(stats[2].Of(OrderState::Unknown), 10);
    // If the five -1 values counted, the 5th of 10 sorted values would be -1 instead of 7.
    EXPECT_EQ(stats[2].MedianFirstByteMs, 7.0) << "attempts without a reply byte do not count";

    // Emptied so that the size check below sees just the second call's rows.
    stats.clear();
    ASSERT_TRUE(HistoryQuery(*Db).Stats(FirstDay + kDay, stats, error));
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].Interface, "c");
}

TEST(HistoryText, PercentileAndDayEdges) {
    EXPECT_EQ(Percentile({}, 50), std::nullopt);
    EXPECT_EQ(Percentile({4}, 95), 4);
    // The result is an element of the list, not a value between two: 50% of 4 gives the 2nd, and
    // 95% gives 3.8, rounded up to the 4th.
    EXPECT_EQ(Percentile({1, 2, 3, 4}, 50), 2);
    EXPECT_EQ(Percentile({1, 2, 3, 4}, 95), 4);
    // Right shape but no such day or month, a missing leading zero, a wrong length, nothing at
    // all, and letters in place of digits: each must give no value rather than a nearby day.
    for (const char* bad :
         {"2026-02-30", "2026-13-01", "2026-1-01", "26-01-01x", "", "abcd-ef-gh"}) {
        EXPECT_EQ(LocalDayStartMs(bad), std::nullopt) << bad;
    }
    // 2026 is not a leap year, so these two dates are neighbours.
    EXPECT_EQ(*LocalDayStartMs("2026-03-01") - *LocalDayStartMs("2026-02-28"), 86400000);
}

namespace {

// Splits CSV text as a spreadsheet program reads it (RFC 4180): quoted fields, doubled quotes,
// line breaks inside quotes; lines end in CR LF.
std::vector<std::vector<std::string>> ReadCsv(std::string_view text) {
    // Starts with one row holding one empty field, so rows.back().back() is valid from the first
    // character on.
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Must be tested before the closing quote, or the first of two quotes would end the
            // field. Inside quotes, """" is read as one quote character, then the end of the
            // field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                rows.back().back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                rows.back().back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            // The CR LF that ends the text opens no further row, so a header and one record give 2
            // rows, not 3.
            if (i + 1 < text.size()) {
                rows.emplace_back(1);
            }
        } else {
            rows.back().back() += c;
        }
    }
    return rows;
}

} // namespace

TEST(HistoryText, CsvRoundTripKeepsChineseQuotesAndLineBreaks) {
    AttemptRecord row;
    row.RunId = 12;
    // The offset is 1 h, 2 min, 3 s and 4 ms (3600000 + 120000 + 3004), which the line must show
    // as 01:02:03.004 local time.
    row.LaunchMs = *LocalDayStartMs("2026-12-14") + 3723004;
    row.Domain = "中文域名.中国";
    row.Interface = "接口,一 \"主\"";
    row.Attempt = 3;
    row.Verdict = "failure";
    row.HttpStatus = 503;
    row.FirstByteMs = 12.34;
    row.Error = "第一行\r\n第二行";
    // These are the first two bytes of a three-byte UTF-8 character. The expected field ends after
    // 回复, so the incomplete tail must be dropped and not written as broken text.
    row.ReplyHead = std::string("回复") + "\xE6\x88"; // cut inside a character
    const auto rows = ReadCsv(AttemptCsvHeader() + AttemptCsvLine(row));
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].size(), 12u);
    const std::vector<std::string> expected = {"12",
                                               "2026-12-14 01:02:03.004",
                                               "中文域名.中国",
                                               "接口,一 \"主\"",
                                               "3",
                                               "failure",
                                               "503",
                                               "12.3",
                                               "",
                                               "0",
                                               row.Error,
                                               "回复"};
    EXPECT_EQ(rows[1], expected);
}

TEST(HistoryOldStore, RowsOfTheEarlierWordsReadAsTheJournalsWords) {
    TestWorkDir dir;
    ASSERT_TRUE(RecordHistory({})); // the store and its tables
    // Rows as the program wrote them before: "pending" both for an attempt not finished and for
    // an order the registrar queued, "unknown" also for an attempt without any reply.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(kHistoryFileName, &raw), SQLITE_OK);
    // Each domain is named after the verdict its row should read as. The two "pending" rows differ
    // in total_ms and http_status: NULL and 0 for the open one, 30 and 200 for the queued one. The
    // two "unknown" rows differ likewise: status 0 with an error reads as ambiguous, status 200 as
    // unknown.
    ASSERT_EQ(sqlite3_exec(raw,
                           "INSERT INTO runs(id) VALUES(1);"
                           "INSERT INTO attempts(run_id, domain, interface, attempt, launch_ms, "
                           "total_ms, http_status, error, verdict) VALUES"
                           "(1, 'open.com', 'x', 1, 1, NULL, 0, '', 'pending'),"
                           "(1, 'queued.com', 'x', 2, 2, 30, 200, '', 'pending'),"
                           "(1, 'ambiguous.com', 'x', 3, 3, 5000, 0, 'timed out', 'unknown'),"
                           "(1, 'unknown.com', 'x', 4, 4, 30, 200, '', 'unknown'),"
                           "(1, 'failure.com', 'x', 5, 5, 30, 200, '', 'failure'),"
                           "(1, 'success.com', 'x', 6, 6, 30, 200, '', 'success');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);

    HistoryOpenResult opened;
    auto db = HistoryDb::Open(kHistoryFileName, HistoryDb::Mode::ReadOnly, opened);
    ASSERT_NE(db, nullptr) << opened.Error;
    std::vector<AttemptRecord> rows;
    std::string error;
    ASSERT_TRUE(HistoryQuery(*db).Attempts({}, 100, std::nullopt, rows, error)) << error;
    ASSERT_EQ(rows.size(), 6u);
    for (const auto& row : rows) {
        EXPECT_EQ(row.Domain, row.Verdict + ".com");
        std::vector<AttemptRecord> filtered;
        // The filter has to tell the words apart as well: comparing "queued" with the stored text
        // would find nothing, and "pending" would match two rows.
        ASSERT_TRUE(HistoryQuery(*db).Attempts(Filter("", "", row.Verdict), 100, std::nullopt,
                                               filtered, error));
        ASSERT_EQ(filtered.size(), 1u) << row.Verdict;
        EXPECT_EQ(filtered[0].Domain, row.Domain);
    }
    std::vector<InterfaceStats> stats;
    ASSERT_TRUE(HistoryQuery(*db).Stats(0, stats, error));
    ASSERT_EQ(stats.size(), 1u);
    for (const OrderState verdict :
         {OrderState::Open, OrderState::Queued, OrderState::Ambiguous, OrderState::Unknown,
          OrderState::Failure, OrderState::Success}) {
        // Each verdict is counted once, so the statistics must split the shared stored words the
        // same way as the listing.
        EXPECT_EQ(stats[0].Of(verdict), 1) << OrderStateName(verdict);
    }
}
