// The watcher's figures as Prometheus reads them, and the health rule they share with /healthz.
#include "core/watch/WatchMetrics.h"
#include "core/runtime/OrderOutcome.h"
#include "core/watch/WatchHealth.h"
#include "support/PrometheusText.h"

#include <gtest/gtest.h>

namespace regsniper {
namespace {

// A fixed time handed to MetricsText and HealthOf, so every expected age can be worked out by
// hand.
constexpr int64_t kNow = 1'800'000'000'000;

WatchTargetRow InState(const std::string& domain, WatchState state) {
    WatchTargetRow row;
    row.Domain = domain;
    row.State = state;
    return row;
}

// A baseline that passes the health rule: the loop turned 400 ms ago and the clock was checked a
// minute ago. Tests alter a copy, so a changed result comes from their own change.
WatchSnapshot HealthySnapshot() {
    WatchSnapshot snapshot;
    snapshot.LoopAlive = true;
    snapshot.LastPollMs = kNow - 400;
    snapshot.ClockCheckedMs = kNow - 60'000;
    return snapshot;
}

TEST(WatchMetricsTest, EveryFigureParsesAndCounts) {
    WatchSnapshot snapshot = HealthySnapshot();
    snapshot.Targets = {InState("a.com", WatchState::Polling),
                        InState("b.com", WatchState::Polling), InState("c.com", WatchState::Won),
                        InState("d.com", WatchState::Ambiguous)};
    // Filled by position: free, registered, rate limited, no answer. The expected samples below
    // rely on this order, so it must change together with the outcomes.
    snapshot.Lookups = {3, 120, 0, 2};
    snapshot.Orders[static_cast<size_t>(OrderState::Success)] = 1;
    snapshot.Orders[static_cast<size_t>(OrderState::Ambiguous)] = 1;
    snapshot.ClockOffsetMs = -12.5;
    // Older than the baseline's 400 ms but still within the limit, since regsniper_watch_up is
    // expected to be 1.
    snapshot.LastPollMs = kNow - 3'500;

    const test::PrometheusParse parse = test::ParsePrometheusText(MetricsText(snapshot, kNow));
    ASSERT_TRUE(parse.Faults.empty()) << parse.Faults.front();
    // Times leave in seconds though the snapshot holds milliseconds: -12.5 ms becomes -0.0125 and
    // 3,500 ms becomes 3.5. States and results that never occurred are still expected, with the
    // value 0, so a series does not first appear with its first event.
    const std::map<std::string, double> expected = {
        {"regsniper_watch_up", 1},
        {"regsniper_watch_targets{state=\"polling\"}", 2},
        {"regsniper_watch_targets{state=\"won\"}", 1},
        {"regsniper_watch_targets{state=\"ambiguous\"}", 1},
        {"regsniper_watch_targets{state=\"waiting\"}", 0},
        {"regsniper_watch_targets{state=\"removed\"}", 0},
        {"regsniper_watch_lookups_total{result=\"free\"}", 3},
        {"regsniper_watch_lookups_total{result=\"registered\"}", 120},
        {"regsniper_watch_lookups_total{result=\"rate_limited\"}", 0},
        {"regsniper_watch_lookups_total{result=\"no_answer\"}", 2},
        {"regsniper_watch_orders_total{result=\"success\"}", 1},
        {"regsniper_watch_orders_total{result=\"ambiguous\"}", 1},
        {"regsniper_watch_orders_total{result=\"not_sent\"}", 0},
        {"regsniper_watch_clock_offset_seconds", -0.0125},
        {"regsniper_watch_clock_check_age_seconds", 60},
        {"regsniper_watch_last_poll_age_seconds", 3.5},
    };
    for (const auto& [sample, value] : expected) {
        // Checked before at(), which would throw and end the test without naming the missing
        // sample.
        ASSERT_TRUE(parse.Samples.contains(sample)) << sample;
        EXPECT_DOUBLE_EQ(parse.Samples.at(sample), value) << sample;
    }
    int states = 0;
    for (const auto& [sample, value] : parse.Samples) {
        // The brace in the prefix keeps out any other metric whose name merely begins the same
        // way.
        states += sample.starts_with("regsniper_watch_targets{") ? 1 : 0;
    }
    // One sample for each state, used or not; a new WatchState has to raise this number.
    EXPECT_EQ(states, 9);
    EXPECT_EQ(parse.Types.at("regsniper_watch_orders_total"), "counter");
    EXPECT_EQ(parse.Types.at("regsniper_watch_targets"), "gauge");
}

TEST(WatchMetricsTest, NothingKnownYetIsLeftOutNotZero) {
    // A snapshot with nothing filled in. An age worked out from a time of 0 would read as
    // 1,800,000,000 seconds, and an offset of 0 would claim a perfect clock, so these samples must
    // be absent.
    const test::PrometheusParse parse = test::ParsePrometheusText(MetricsText({}, kNow));
    ASSERT_TRUE(parse.Faults.empty()) << parse.Faults.front();
    EXPECT_EQ(parse.Samples.at("regsniper_watch_up"), 0);
    for (const char* unknown :
         {"regsniper_watch_clock_offset_seconds", "regsniper_watch_clock_check_age_seconds",
          "regsniper_watch_last_poll_age_seconds"}) {
        EXPECT_FALSE(parse.Samples.contains(unknown)) << unknown;
    }
}

TEST(WatchMetricsTest, TheCheckerRefusesBrokenText) {
    // The other tests trust an empty Faults list, so the checker itself is shown to object. The
    // texts lack a value, use a hyphen in a name, leave a label open, miss the final newline, give
    // the type after its sample, and split one metric's samples around another's.
    for (const char* broken : {"no_value\n", "bad-name 1\n", "m{l=\"unclosed} 1\n", "m 1",
                               "m 1\n# TYPE m gauge\n", "a 1\nb 1\na{x=\"1\"} 2\n"}) {
        EXPECT_FALSE(test::ParsePrometheusText(broken).Faults.empty()) << broken;
    }
}

TEST(WatchHealthTest, LoopAndClockDecide) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; kNow and the
        // limits are usable in them as constants.
        void (*change)(WatchSnapshot&);
        bool healthy;
    };
    // Each limit is tried on both sides: an age equal to it is still healthy, one millisecond more
    // is not. A clock check time of 0 stands for never checked.
    const Case cases[] = {
        {"running, loop and clock fresh", [](WatchSnapshot&) {}, true},
        {"loop not running", [](WatchSnapshot& s) { s.LoopAlive = false; }, false},
        {"loop turned just in time",
         [](WatchSnapshot& s) { s.LastPollMs = kNow - kWatchLoopStaleMs; }, true},
        {"loop silent too long",
         [](WatchSnapshot& s) { s.LastPollMs = kNow - kWatchLoopStaleMs - 1; }, false},
        {"clock never checked", [](WatchSnapshot& s) { s.ClockCheckedMs = 0; }, false},
        {"clock check just fresh",
         [](WatchSnapshot& s) { s.ClockCheckedMs = kNow - kWatchClockFreshMs; }, true},
        {"clock check stale",
         [](WatchSnapshot& s) { s.ClockCheckedMs = kNow - kWatchClockFreshMs - 1; }, false},
    };
    for (const Case& c : cases) {
        WatchSnapshot snapshot = HealthySnapshot();
        c.change(snapshot);
        const WatchHealth health = HealthOf(snapshot, kNow);
        EXPECT_EQ(health.Healthy, c.healthy) << c.what;
        // Holds in both directions: a healthy result says "ok", and an unhealthy one must give
        // some other reason.
        EXPECT_EQ(health.Reason == "ok", c.healthy) << c.what << ": " << health.Reason;
    }
}

} // namespace
} // namespace regsniper
