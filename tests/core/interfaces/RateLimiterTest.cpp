#include "core/interfaces/RateLimiter.h"
#include "core/interfaces/RetryAfter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

using namespace regsniper;
using namespace std::chrono_literals;
using std::chrono::milliseconds;

namespace {

// A clock the test moves by hand: nothing here sleeps.
class ManualClock {
public:
    RateLimiter::Now Now() {
        return [this] { return start_ + elapsed_; };
    }
    void Advance(milliseconds by) { elapsed_ += by; }

private:
    RateLimiter::Clock::time_point start_ = RateLimiter::Clock::time_point() + 1000h;
    milliseconds elapsed_{0};
};

// Each step moves the clock, then books one send; the wait told is what the step expects.
// The callers may be both snipe tasks and the batch: they book on one limiter.
struct Step {
    milliseconds Advance;
    milliseconds Wait;
};

TEST(RateLimiter, Scenarios) {
    const struct {
        const char* Name;
        RateLimits Limits;
        std::vector<Step> Steps;
    } cases[] = {
        {"two a second, six callers at once",
         {2, 0},
         {{0ms, 0ms}, {0ms, 0ms}, {0ms, 1s}, {0ms, 1s}, {0ms, 2s}, {0ms, 2s}}},
        // The window is half open: each slot comes exactly a second after the one before.
        {"one a second, following the clock",
         {1, 0},
         {{0ms, 0ms}, {400ms, 600ms}, {600ms, 1s}, {3s, 0ms}}},
        {"three a minute", {0, 3}, {{0ms, 0ms}, {10s, 0ms}, {0ms, 0ms}, {0ms, 50s}}},
        {"both limits: the stricter one decides", {1, 2}, {{0ms, 0ms}, {0ms, 1s}, {0ms, 60s}}},
        {"no limit", {0, 0}, {{0ms, 0ms}, {0ms, 0ms}, {0ms, 0ms}}},
    };
    for (const auto& c : cases) {
        ManualClock clock;
        RateLimiter limiter(clock.Now());
        for (size_t i = 0; i < c.Steps.size(); ++i) {
            clock.Advance(c.Steps[i].Advance);
            EXPECT_EQ(limiter.Reserve("d", c.Limits), c.Steps[i].Wait) << c.Name << ", step " << i;
        }
    }
}

TEST(RateLimiter, NeverDelaysOtherInterfaces) {
    ManualClock clock;
    RateLimiter limiter(clock.Now());
    for (int i = 0; i < 10; ++i) {
        limiter.Reserve("busy", {1, 0});
    }
    EXPECT_EQ(limiter.Reserve("other", {1, 0}), 0ms);
    EXPECT_EQ(limiter.Reserve("free", {}), 0ms);
}

TEST(RateLimiter, AnEarliestSlotDelaysTheSendAndTheSlotsAfterIt) {
    ManualClock clock;
    RateLimiter limiter(clock.Now());
    const auto paused = clock.Now()() + 30s;
    EXPECT_EQ(limiter.Reserve("d", {}, paused), 30s); // an unlimited interface waits too
    // With a limit, the slots start after the pause and keep their spacing, also for a caller
    // that has no pause of its own.
    EXPECT_EQ(limiter.Reserve("d", {1, 0}, paused), 30s);
    EXPECT_EQ(limiter.Reserve("d", {1, 0}), 31s);
    clock.Advance(40s);
    EXPECT_EQ(limiter.Reserve("d", {}, paused), 0ms);
}

// Many threads book at once; sorted, the slots never put more than the limit in any second.
TEST(RateLimiter, ConcurrentBookingsKeepTheLimit) {
    ManualClock clock;
    RateLimiter limiter(clock.Now());
    constexpr int kPerSecond = 5;
    constexpr int kThreads = 4;
    constexpr int kEach = 50;
    std::vector<std::vector<milliseconds>> booked(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                booked[t].push_back(limiter.Reserve("d", {kPerSecond, 0}));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::vector<milliseconds> all;
    for (const auto& b : booked) {
        all.insert(all.end(), b.begin(), b.end());
    }
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
    for (size_t i = 0; i + kPerSecond < all.size(); ++i) {
        EXPECT_GE(all[i + kPerSecond] - all[i], 1000ms) << i;
    }
    EXPECT_EQ(all.back(), milliseconds(1000 * (kThreads * kEach / kPerSecond - 1)));
}

TEST(RetryAfter, SecondsAndDates) {
    // Sun, 06 Nov 1994 08:49:07 GMT: thirty seconds before the dates below.
    const auto now = std::chrono::system_clock::from_time_t(784111747);
    const struct {
        const char* Value;
        std::optional<std::chrono::seconds> Pause;
    } cases[] = {
        {"120", 120s},
        {" 5 ", 5s},
        {"0", 0s},
        {"99999999999999999999", kLongestRetryAfter},
        {"90000", kLongestRetryAfter},
        {"Sun, 06 Nov 1994 08:49:37 GMT", 30s},  // IMF-fixdate
        {"Sunday, 06-Nov-94 08:49:37 GMT", 30s}, // RFC 850
        {"Sun Nov  6 08:49:37 1994", 30s},       // asctime
        {"Sun, 06 Nov 1994 08:00:00 GMT", 0s},   // already past
        {"Mon, 06 Nov 1995 08:49:37 GMT", kLongestRetryAfter},
        // Years the clock's own unit cannot hold, far ahead or far back, are no overflow.
        {"Fri, 31 Dec 9999 23:59:59 GMT", kLongestRetryAfter},
        {"Sat, 01 Jan 1000 00:00:00 GMT", 0s},
        {"Sun Nov  6 08:49:37 199", std::nullopt},
        {"Sun, 06 Nov -2147483648 08:49:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 -8:49:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37 PST", std::nullopt},
        {"Sun, 06 Foo 1994 08:49:37 GMT", std::nullopt},
        {"-5", std::nullopt},
        {"1.5", std::nullopt},
        {"", std::nullopt},
        {"soon", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseRetryAfter(c.Value, now), c.Pause) << c.Value;
    }
}

} // namespace
