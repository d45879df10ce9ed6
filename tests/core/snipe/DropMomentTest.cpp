#include "core/snipe/DropMoment.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>

using namespace regsniper;
using regsniper::test::ScopedEnv;
using namespace std::chrono_literals;

namespace {

struct ParseCase {
    const char* Text;
    bool Accepted;
    DropMoment Expected;   // when accepted
    const char* ErrorPart; // when refused
};

// The part after the point is a decimal fraction of a second, so ".5" is 500 ms and ".05" is 50
// ms; a fourth digit breaks the form. Fields are checked from left to right: "25:61" is refused
// for its hour, not its minute.
TEST(DropMomentTest, ParsesMinuteSecondAndMillisecondForms) {
    const ParseCase cases[] = {
        {"05-20 10:30", true, {5, 20, 10, 30, 0, 0}, ""},
        {"05-20 10:30:07", true, {5, 20, 10, 30, 7, 0}, ""},
        {"12-31 23:59:59.999", true, {12, 31, 23, 59, 59, 999}, ""},
        {"01-01 00:00:00.5", true, {1, 1, 0, 0, 0, 500}, ""},
        {"01-01 00:00:00.05", true, {1, 1, 0, 0, 0, 50}, ""},
        {"05-20 10:60", false, {}, "分钟 60 不存在"},
        {"05-20 25:61", false, {}, "小时 25 不存在"},
        {"13-01 10:00", false, {}, "月 13 不存在"},
        {"00-10 10:00", false, {}, "月 00 不存在"},
        {"05-20 10:30:60", false, {}, "秒 60 不存在"},
        {"05-20 10:30:00.1234", false, {}, "格式应为"},
        {"05-20 10:30:", false, {}, "格式应为"},
        {"05-20T10:30", false, {}, "格式应为"},
        {"", false, {}, "格式应为"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.Text);
        std::string error;
        const auto moment = ParseDropMoment(c.Text, error);
        ASSERT_EQ(moment.has_value(), c.Accepted) << error;
        if (c.Accepted) {
            EXPECT_EQ(FormatDropMoment(*moment), FormatDropMoment(c.Expected));
        } else {
            EXPECT_NE(error.find(c.ErrorPart), std::string::npos) << error;
        }
    }
}

// Both ends of the range are allowed. The whole text must be digits, so a unit, a sign, a fraction
// or an empty text is refused rather than read in part.
TEST(DropMomentTest, LeadIsWholeMillisecondsUpToFiveSeconds) {
    std::string error;
    EXPECT_EQ(ParseLead("0", error), 0ms);
    EXPECT_EQ(ParseLead("30", error), 30ms);
    EXPECT_EQ(ParseLead("5000", error), 5000ms);
    for (const char* refused : {"5001", "-1", "1.5", "", "30ms", "99999999"}) {
        EXPECT_FALSE(ParseLead(refused, error)) << refused;
    }
}

struct PlaceCase {
    LocalTime Now;
    const char* Moment;
    LocalTime Expected; // Year 0: refused
    const char* ErrorPart;
};

// The text has no year, so the current time decides it: 01-01 seen on 31 December 2026 becomes
// 2027. The limit of seven days is exact to the second: from 05-20 10:00:00, the moment 05-27
// 10:00:00 is accepted and one second later is refused.
TEST(DropMomentTest, PlacesTheMomentAtYearAndMonthEdges) {
    const PlaceCase cases[] = {
        // Ahead within the month, to the second.
        {{2026, 5, 20, 10, 0, 0}, "05-20 10:30:15", {2026, 5, 20, 10, 30, 15}, ""},
        // Already reached today: stays in the past and fires at once.
        {{2026, 5, 20, 10, 10, 0}, "05-20 09:50:30", {2026, 5, 20, 9, 50, 30}, ""},
        // Over midnight and over a month end.
        {{2026, 5, 20, 23, 30, 0}, "05-21 00:00:00", {2026, 5, 21, 0, 0, 0}, ""},
        {{2026, 4, 30, 23, 59, 59}, "05-01 00:00:00.001", {2026, 5, 1, 0, 0, 0}, ""},
        // New Year's Eve for New Year: the next year.
        {{2026, 12, 31, 23, 59, 0}, "01-01 00:00:00", {2027, 1, 1, 0, 0, 0}, ""},
        {{2026, 12, 28, 8, 0, 0}, "01-03 09:00", {2027, 1, 3, 9, 0, 0}, ""},
        // Leap day: only in a leap year.
        {{2028, 2, 27, 12, 0, 0}, "02-29 00:00", {2028, 2, 29, 0, 0, 0}, ""},
        {{2027, 2, 27, 12, 0, 0}, "02-29 00:00", {}, "02-29 不存在"},
        {{2026, 4, 1, 0, 0, 0}, "04-31 10:00", {}, "04-31 不存在"},
        // Further ahead than the timer waits.
        {{2026, 1, 10, 0, 0, 0}, "12-01 00:00", {}, "定时超过 7 天"},
        {{2026, 5, 20, 10, 0, 0}, "05-27 10:00:01", {}, "定时超过 7 天"},
        {{2026, 5, 20, 10, 0, 0}, "05-27 10:00:00", {2026, 5, 27, 10, 0, 0}, ""},
        {{2026, 12, 30, 0, 0, 0}, "01-06 23:59", {}, "定时超过 7 天"},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.Moment);
        std::string error;
        const auto moment = ParseDropMoment(c.Moment, error);
        // Parsing must succeed even for 02-29 and 04-31: whether such a day exists is settled in
        // the placing, once the year is known.
        ASSERT_TRUE(moment) << error;
        const auto placed = PlaceDropMoment(*moment, c.Now, error);
        ASSERT_EQ(placed.has_value(), c.Expected.Year != 0) << error;
        if (placed) {
            EXPECT_EQ(placed->At, c.Expected);
            // The milliseconds travel beside the calendar time, so 00:00:00.001 is placed at the
            // full second with 1 carried along.
            EXPECT_EQ(placed->Millisecond, moment->Millisecond);
        } else {
            EXPECT_NE(error.find(c.ErrorPart), std::string::npos) << error;
        }
    }
}

// The real-time point follows the zone; under UTC it is plain calendar arithmetic.
TEST(DropMomentTest, RealTimePointAndFiringDeadline) {
    std::chrono::system_clock::time_point point;
    {
        ScopedEnv utc("TZ", "UTC0");
        // The C library has to be told to read TZ again, both here and after the block, where the
        // old zone is back; otherwise later tests could run under UTC.
        tzset();
        point = ToRealTime({{2027, 1, 1, 0, 0, 0}, 250});
    }
    tzset();
    // Midnight of 1 January 2027 in UTC is 1798761600 seconds after the epoch; times 1000, plus
    // the 250 ms, gives the number below.
    EXPECT_EQ(
        std::chrono::duration_cast<std::chrono::milliseconds>(point.time_since_epoch()).count(),
        1798761600250);
    // A clock 12 ms behind true time fires 12 ms earlier by its own reading, plus the lead.
    EXPECT_EQ(FiringDeadline(point, 30ms, 12ms), point - 42ms);
    // A negative offset means a clock that runs ahead, so the deadline moves later by its own
    // reading.
    EXPECT_EQ(FiringDeadline(point, 0ms, -5ms), point + 5ms);
}

} // namespace

// Under a local zone eight hours ahead of UTC, at 2027-01-04 12:00:00 local (04:00 UTC).
class ResolveDropMomentTest : public ::testing::Test {
protected:
    ResolveDropMomentTest() { tzset(); }
    ~ResolveDropMomentTest() override {
        zone_.reset();
        tzset();
    }

    static std::chrono::system_clock::time_point Utc(int day, int hour, int minute, int ms = 0) {
        using namespace std::chrono;
        return sys_days{year{2027} / January / day} + hours(hour) + minutes(minute) +
               milliseconds(ms);
    }

    std::optional<ScopedEnv> zone_{std::in_place, "TZ", "CST-8"};
    const std::chrono::system_clock::time_point now_ = Utc(4, 4, 0);
};

TEST_F(ResolveDropMomentTest, LocalTimeOrTheZoneWrittenAfterIt) {
    const struct {
        const char* Text;
        std::chrono::system_clock::time_point At;
        DropMoment Local;
    } cases[] = {
        {"01-04 13:30", Utc(4, 5, 30), {1, 4, 13, 30, 0, 0}},
        {"01-04 05:30:00.250Z", Utc(4, 5, 30, 250), {1, 4, 13, 30, 0, 250}},
        {"01-04 13:30 +08:00", Utc(4, 5, 30), {1, 4, 13, 30, 0, 0}},
        {"01-04 00:30-0530", Utc(4, 6, 0), {1, 4, 14, 0, 0, 0}},
        // Late on the 4th in UTC-10 is already the 5th here.
        {"01-04 23:00-10", Utc(5, 9, 0), {1, 5, 17, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        std::string error;
        const auto resolved = ResolveDropMoment(c.Text, now_, error);
        ASSERT_TRUE(resolved) << error;
        EXPECT_EQ(resolved->At, c.At);
        EXPECT_EQ(FormatDropMoment(resolved->Local), FormatDropMoment(c.Local));
        EXPECT_EQ(PastMomentError(*resolved, now_), "");
    }
    for (const char* bad : {"01-04 13:30 +8", "01-04 13:30+15:00", "01-04 13:30 +08:60"}) {
        std::string error;
        EXPECT_FALSE(ResolveDropMoment(bad, now_, error)) << bad;
        EXPECT_NE(error.find("应为 Z 或 ±HH:MM"), std::string::npos) << error;
    }
}

TEST_F(ResolveDropMomentTest, AMomentMoreThanTwoSecondsPastIsRefusedInLocalTime) {
    std::string error;
    const auto justNow = ResolveDropMoment("01-04 11:59:58", now_, error);
    ASSERT_TRUE(justNow) << error;
    EXPECT_EQ(PastMomentError(*justNow, now_), "") << "2 s late still fires at once";
    const auto past = ResolveDropMoment("01-04 11:59:57.500", now_, error);
    ASSERT_TRUE(past) << error;
    EXPECT_EQ(PastMomentError(*past, now_),
              "时间 01-04 11:59:57.500 已过去：现在是 01-04 12:00:00（本地时间）");
    // Yesterday's moment given in UTC is named in local time too.
    const auto yesterday = ResolveDropMoment("01-03 07:13Z", now_, error);
    ASSERT_TRUE(yesterday) << error;
    EXPECT_EQ(PastMomentError(*yesterday, now_),
              "时间 01-03 15:13:00 已过去：现在是 01-04 12:00:00（本地时间）");
}
