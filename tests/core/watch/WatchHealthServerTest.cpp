// The health and metrics server on 127.0.0.1, fed by a made-up snapshot the test changes.
#include "core/watch/WatchHealthServer.h"
#include "core/watch/WatchHealth.h"
#include "core/watch/WatchMetrics.h"
#include "support/FreshThreads.h"
#include "support/PrometheusText.h"

#include <gtest/gtest.h>
#include <httplib.h>

namespace regsniper {
namespace {

// The server is given this fixed time as its clock, so ages in the tests are exact to the
// millisecond and do not depend on how fast they run.
constexpr int64_t kNow = 1'800'000'000'000;

// Runs a real server whose snapshot callback reads the fixture's data. The server may call it from
// its own thread while the test changes the figures, so both sides go through mutex_.
class WatchHealthServerTest : public test::FreshThreadsTest {
protected:
    WatchHealthServerTest() {
        // A live loop, a recent poll and a recent clock check are all needed for a healthy answer;
        // each test starts from that state and spoils what it wants to see fail.
        snapshot_.LoopAlive = true;
        snapshot_.LastPollMs = kNow;
        snapshot_.ClockCheckedMs = kNow;
        snapshot_.Targets.resize(1);
        snapshot_.Targets[0].Domain = "a.com";
        snapshot_.Targets[0].State = WatchState::Polling;
    }

    // Returns a copy made under the lock, so the caller can go on reading it after a later change.
    WatchSnapshot Snapshot() {
        std::lock_guard lock(mutex_);
        return snapshot_;
    }
    void SetLastLoop(int64_t ms) {
        std::lock_guard lock(mutex_);
        snapshot_.LastPollMs = ms;
    }

    // Tests pass port 0 to let the system pick a free one, which Port() then reports. The return
    // type has to be void because ASSERT_EQ returns without a value.
    void Listen(const char* address, std::string token = {}) {
        std::string error;
        ASSERT_EQ(server_.Start(Loopback(address), std::move(token), error),
                  HealthServerStatus::Listening)
            << error;
    }
    // The text must be one that parses, since the result is dereferenced unchecked. Despite the
    // name, an address beyond loopback is accepted too.
    static ListenAddress Loopback(const char* text) {
        std::string error;
        return *ParseListenAddress(text, error);
    }

    // Needs a listening server, as the port is asked for at each call. An empty result means no
    // HTTP reply came at all, which is different from an error status.
    httplib::Result Get(const char* path, const std::string& authorization = {}) {
        httplib::Client client("127.0.0.1", server_.Port());
        client.set_read_timeout(10, 0);
        httplib::Headers headers;
        if (!authorization.empty()) {
            headers.emplace("Authorization", authorization);
        }
        return client.Get(path, headers);
    }

    std::mutex mutex_;
    WatchSnapshot snapshot_;
    // Declared last and so destroyed first: its callback uses mutex_ and snapshot_, which must
    // outlive it.
    WatchHealthServer server_{[this] { return Snapshot(); }, [] { return kNow; }};
};

TEST_F(WatchHealthServerTest, HealthFollowsTheLoopAndMetricsParse) {
    Listen("127.0.0.1:0");
    auto healthy = Get("/healthz");
    ASSERT_TRUE(healthy);
    EXPECT_EQ(healthy->status, 200);
    EXPECT_EQ(healthy->body, "ok\n");

    // One millisecond past the limit is enough to turn the answer.
    SetLastLoop(kNow - kWatchLoopStaleMs - 1);
    auto stale = Get("/healthz");
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->status, 503);
    EXPECT_NE(stale->body.find("watch loop silent"), std::string::npos) << stale->body;

    auto metrics = Get("/metrics");
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics->status, 200);
    EXPECT_EQ(metrics->get_header_value("Content-Type"), kMetricsContentType);
    const test::PrometheusParse parse = test::ParsePrometheusText(metrics->body);
    ASSERT_TRUE(parse.Faults.empty()) << parse.Faults.front();
    EXPECT_EQ(parse.Samples.at("regsniper_watch_targets{state=\"polling\"}"), 1);
    // LoopAlive is still true here; the figure drops to 0 because the loop is stale, so it follows
    // the health rule and not the flag. The page itself still answers 200.
    EXPECT_EQ(parse.Samples.at("regsniper_watch_up"), 0);

    auto elsewhere = Get("/");
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->status, 404);
}

TEST_F(WatchHealthServerTest, WithATokenEveryRequestMustBearIt) {
    Listen("127.0.0.1:0", "s3cret-token");
    struct Case {
        const char* path;
        const char* authorization;
        int status;
    };
    // The unknown path gives 401 and not 404, so the token is checked before the path. Both a
    // shortened and a lengthened token are refused, which rules out comparing only a common
    // prefix.
    const Case cases[] = {
        {"/healthz", "", 401},
        {"/metrics", "", 401},
        {"/", "", 401},
        {"/metrics", "Bearer wrong", 401},
        {"/metrics", "Bearer s3cret-tok", 401},
        {"/metrics", "Bearer s3cret-token-and-more", 401},
        {"/metrics", "Basic s3cret-token", 401},
        {"/metrics", "s3cret-token", 401},
        {"/metrics", "Bearer s3cret-token", 200},
        {"/healthz", "Bearer s3cret-token", 200},
    };
    for (const Case& c : cases) {
        auto reply = Get(c.path, c.authorization);
        ASSERT_TRUE(reply) << c.path << " " << c.authorization;
        EXPECT_EQ(reply->status, c.status) << c.path << " " << c.authorization;
        if (c.status == 401) {
            EXPECT_EQ(reply->get_header_value("WWW-Authenticate"), "Bearer");
            // A refused request must not carry any of the figures in its body.
            EXPECT_EQ(reply->body.find("regsniper_watch"), std::string::npos);
        }
    }
}

TEST_F(WatchHealthServerTest, AnAddressBeyondLoopbackNeedsAToken) {
    std::string error;
    EXPECT_EQ(server_.Start(Loopback("0.0.0.0:0"), "", error), HealthServerStatus::NeedsToken);
    EXPECT_NE(error.find("--listen-token"), std::string::npos) << error;
    // Port 0 after the refusal shows that nothing was bound.
    EXPECT_EQ(server_.Port(), 0);
}

TEST_F(WatchHealthServerTest, APortInUseIsReportedAndStopEndsTheListener) {
    Listen("127.0.0.1:0");
    // The port picked for the first server is the one asked of the second, so the clash is certain
    // without a fixed port number.
    const std::string taken = "127.0.0.1:" + std::to_string(server_.Port());
    WatchHealthServer second([] { return WatchSnapshot{}; });
    std::string error;
    EXPECT_EQ(second.Start(Loopback(taken.c_str()), "", error), HealthServerStatus::CannotListen);
    EXPECT_NE(error.find(taken), std::string::npos) << error;

    server_.Stop();
    EXPECT_FALSE(Get("/healthz"));
}

} // namespace
} // namespace regsniper
