#include "core/interfaces/WarmExchange.h"

#include "core/interfaces/ResolveAhead.h"
#include "core/runtime/ThreadRegistry.h"
#include "support/FakeRegistrar.h"
#include "support/FakeWhoisServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

using std::chrono::system_clock;
using Path = WarmResult::Path;

WarmRequest GetFrom(const FakeRegistrar& registrar, const std::string& path = "/reg?d=abc.com") {
    WarmRequest request;
    request.Url = registrar.Url(path);
    request.Headers = "Accept: */*\r\nUser-Agent: RegSniper\r\n";
    request.CaFile = TestCaFile();
    return request;
}

const auto kNeverCancelled = [] { return false; };

TEST(ResolveAheadTest, GivesTheEntryLibcurlTakes) {
    const struct {
        const char* Url;
        const char* Entry;
    } cases[] = {
        {"http://127.0.0.1:8080/reg?x=1", "127.0.0.1:8080:127.0.0.1"},
        {"https://127.0.0.1/reg", "127.0.0.1:443:127.0.0.1"},
        {"http://127.0.0.1/", "127.0.0.1:80:127.0.0.1"},
        {"http://[::1]:81/", "[::1]:81:[::1]"},
    };
    for (const auto& c : cases) {
        const ResolvedHost resolved = ResolveAhead(c.Url);
        EXPECT_EQ(resolved.Entry, c.Entry) << c.Url << ": " << resolved.Error;
    }
    for (const char* bad : {"not a url", "http://no-such-host.invalid/"}) {
        const ResolvedHost resolved = ResolveAhead(bad);
        EXPECT_TRUE(resolved.Entry.empty()) << bad;
        EXPECT_FALSE(resolved.Error.empty()) << bad;
    }
}

TEST(WarmExchangeTest, WritesTheRequestAtTheMomentOnTheConnectionOpenedAhead) {
    for (const auto tls : {FakeRegistrar::Tls::None, FakeRegistrar::Tls::Trusted}) {
        FakeRegistrar registrar(tls);
        registrar.SetReply(FakeReply::Text("result=ok\n"));
        const WarmResult result =
            SendAtMoment(GetFrom(registrar), system_clock::now() + 300ms, kNeverCancelled);
        EXPECT_EQ(result.How, Path::Warm) << result.Error;
        EXPECT_EQ(result.Status, 200);
        EXPECT_EQ(result.Body, "result=ok\n");
        ASSERT_EQ(registrar.RequestCount(), 1u);
        EXPECT_EQ(registrar.Requests()[0].Target, "/reg?d=abc.com");
    }
}

// The look-up made ahead is what the connection uses: the name itself resolves nowhere.
TEST(WarmExchangeTest, ConnectsToTheAddressResolvedAhead) {
    FakeRegistrar registrar;
    WarmRequest request = GetFrom(registrar);
    const std::string port = std::to_string(registrar.Port());
    request.Url = "http://registrar.invalid:" + port + "/reg";
    request.ResolveEntry = "registrar.invalid:" + port + ":127.0.0.1";
    const WarmResult result = SendAtMoment(request, system_clock::now(), kNeverCancelled);
    EXPECT_EQ(result.Status, 200) << result.Error;
    ASSERT_EQ(registrar.RequestCount(), 1u);
    EXPECT_EQ(registrar.Requests()[0].Header("Host"), "registrar.invalid:" + port);
}

TEST(WarmExchangeTest, AConnectionTheServerClosedGivesWayToAColdOneAndSendsOnce) {
    for (const auto tls : {FakeRegistrar::Tls::None, FakeRegistrar::Tls::Trusted}) {
        FakeRegistrar registrar(tls);
        registrar.SetIdleTimeout(1s);
        const WarmResult result =
            SendAtMoment(GetFrom(registrar), system_clock::now() + 1800ms, kNeverCancelled);
        EXPECT_EQ(result.How, Path::Cold) << result.Error;
        EXPECT_EQ(result.Status, 200);
        EXPECT_EQ(registrar.RequestCount(), 1u);
    }
}

TEST(WarmExchangeTest, AMomentAlreadyPassedGoesOutColdAtOnce) {
    FakeRegistrar registrar;
    const WarmResult result =
        SendAtMoment(GetFrom(registrar), system_clock::now() - 1s, kNeverCancelled);
    EXPECT_EQ(result.How, Path::Cold);
    EXPECT_EQ(result.Status, 200);
    EXPECT_EQ(registrar.RequestCount(), 1u);
}

TEST(WarmExchangeTest, CancellingBeforeTheMomentSendsNothing) {
    FakeRegistrar registrar(FakeRegistrar::Tls::Trusted);
    registrar.SetIdleTimeout(60s);
    std::atomic<bool> disarmed{false};
    auto exchange = std::async(std::launch::async, [&] {
        return SendAtMoment(GetFrom(registrar), system_clock::now() + 1h,
                            [&] { return disarmed.load(); });
    });
    // Let the connection be opened and held first (no timing is checked).
    std::this_thread::sleep_for(200ms);
    disarmed = true;
    Threads().WakeAll();
    ASSERT_EQ(exchange.wait_for(60s), std::future_status::ready);
    const WarmResult result = exchange.get();
    EXPECT_EQ(result.How, Path::NotSent);
    EXPECT_EQ(result.Error, "cancelled before the moment");
    EXPECT_EQ(registrar.RequestCount(), 0u);
}

TEST(WarmExchangeTest, NoServerNoRequest) {
    WarmRequest request;
    request.Url = "http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()) + "/";
    const WarmResult result = SendAtMoment(request, system_clock::now() + 50ms, kNeverCancelled);
    EXPECT_EQ(result.How, Path::NotSent);
    EXPECT_NE(result.Error.find("onnect"), std::string::npos) << result.Error;
}

} // namespace
