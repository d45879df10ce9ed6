// The drop window's text and times, and when the watcher looks a name up next as its drop nears.
#include "core/watch/WatchSchedule.h"
#include "core/watch/DropWindow.h"

#include <gtest/gtest.h>

using namespace regsniper;

namespace {

// All in milliseconds, the unit of every time in these tests.
constexpr int64_t kMinute = 60'000, kHour = 60 * kMinute, kDay = 24 * kHour;

TEST(DropWindow, ReadsTimesAndZonesAndRefusesTheRest) {
    struct Case {
        const char* Text;
        std::string Back; // "" for a refusal
    };
    // Text() always writes the offset in full, so a missing zone, Z and UTC all come back as
    // +00:00 and -05 as -05:00. Refused are hour 24, a window of no length, blanks around the
    // hyphen, a zone name such as CET and an offset of +15:00.
    for (const Case& c : std::vector<Case>{
             {"19:00-20:00", "19:00-20:00@+00:00"},
             {"19:00-20:00@Z", "19:00-20:00@+00:00"},
             {"05:00-06:30@+08:00", "05:00-06:30@+08:00"},
             {"23:30-00:30@-05", "23:30-00:30@-05:00"},
             {"19:00-20:00@UTC", "19:00-20:00@+00:00"},
             {"24:00-01:00", ""},
             {"19:00-19:00", ""},
             {"19:00 - 20:00", ""},
             {"19:00-20:00@CET", ""},
             {"19:00-20:00@+15:00", ""},
             {"", ""},
         }) {
        std::string error;
        const auto window = ParseDropWindow(c.Text, error);
        EXPECT_EQ(window ? window->Text() : "", c.Back) << c.Text;
        // The error is filled exactly when the window is refused; it is declared inside the loop
        // so that no earlier message lingers.
        EXPECT_EQ(error.empty(), window.has_value()) << c.Text;
    }
}

TEST(DropWindow, TheWindowOfNowOrNextAlsoAcrossMidnightAndOffsets) {
    std::string error;
    const int64_t day = UtcMidnightMs({2027, 1, 4});
    const auto night = *ParseDropWindow("23:30-00:30@Z", error);
    bool inside = false;
    EXPECT_EQ(CurrentOrNextWindowStart(night, day + 10 * kMinute, inside),
              day - 30 * kMinute); // yesterday's window is still open
    EXPECT_TRUE(inside);
    // At 01:00 the window that closed at 00:30 is over, so the next one starts at 23:30 on the
    // same day.
    EXPECT_EQ(CurrentOrNextWindowStart(night, day + kHour, inside),
              day + 23 * kHour + 30 * kMinute);
    EXPECT_FALSE(inside);
    // 05:00 at +08:00 is 21:00 UTC of the day before.
    const auto beijing = *ParseDropWindow("05:00-06:00@+08:00", error);
    EXPECT_EQ(WindowStartOnDay(beijing, day), day - 3 * kHour);
    // At midnight UTC the window of 21:00 to 22:00 has passed, so the next start is 21 hours
    // ahead.
    EXPECT_EQ(CurrentOrNextWindowStart(beijing, day, inside), day + 21 * kHour);
}

TEST(PlanLookup, TightensAsTheDropNearsAndExpiresTwoDaysAfter) {
    std::string error;
    const auto window = *ParseDropWindow("19:00-20:00@Z", error);
    const CivilDay dropDay{2027, 1, 10};
    const int64_t start = UtcMidnightMs(dropDay) + 19 * kHour;
    struct Case {
        const char* Name;
        int64_t Now, Next;
        bool InWindow = false, Expired = false;
    };
    // The step shrinks from a day to an hour, a minute and then the poll interval, and it is cut
    // short where the next stage begins. At 25 hours before the start a daily step would land one
    // hour before it, so it stops at 24 hours before. At 20 seconds before, a full minute would
    // overshoot the start. One second before the window closes, a 2-second poll stops at its end.
    // Once expired, Next is simply Now.
    for (const Case& c : std::vector<Case>{
             {"a week before: daily", start - 7 * kDay, start - 6 * kDay},
             {"the last daily one stops at the day before", start - kDay - kHour, start - kDay},
             {"the day before: hourly", start - 20 * kHour, start - 19 * kHour},
             {"an hour before: every minute", start - 30 * kMinute, start - 29 * kMinute},
             {"the minute before: at the start", start - 20'000, start},
             {"inside: every poll", start + 5 * kMinute, start + 5 * kMinute + 2000, true},
             {"at the window's end", start + kHour - 1000, start + kHour, true},
             {"after it: towards the next day's window", start + 2 * kHour,
              start + 2 * kHour + kHour},
             {"the next day's window", start + kDay + 1, start + kDay + 2001, true},
             {"two days after", start + 2 * kDay + kHour, start + 2 * kDay + kHour, false, true},
         }) {
        // 2000 is the poll interval in milliseconds, seen in the rows inside a window: 1 ms into
        // the next day's window gives 2001.
        const LookupPlan plan = PlanLookup(c.Now, dropDay, window, 2000);
        EXPECT_EQ(plan.NextMs, c.Next) << c.Name;
        EXPECT_EQ(plan.InWindow, c.InWindow) << c.Name;
        EXPECT_EQ(plan.Expired, c.Expired) << c.Name;
    }
    // Without an estimate: once a day; without a window, the expected day is the whole UTC day.
    EXPECT_EQ(PlanLookup(start, std::nullopt, std::nullopt, 2000).NextMs, start + kDay);
    // 01:00 UTC lies far from the 19:00 window used above; it counts as inside only because no
    // window is given.
    EXPECT_TRUE(PlanLookup(UtcMidnightMs(dropDay) + kHour, dropDay, std::nullopt, 500).InWindow);
    EXPECT_EQ(PlanLookup(start, dropDay, window, 10).NextMs, start + 100) << "never below 100 ms";
}

} // namespace
