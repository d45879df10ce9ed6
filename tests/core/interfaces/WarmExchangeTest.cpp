// A connection held for a request ahead of a scheduled moment (HoldConnection) and the look-up
// made ahead (ResolveAhead): the request is written on the held connection, a connection the
// server dropped gives way to another and the request still arrives once, a dropped hold closes
// its connection with nothing sent.
#include "core/interfaces/HttpClient.h"
#include "core/interfaces/ResolveAhead.h"
#include "core/runtime/ThreadRegistry.h"
#include "support/FakeRegistrar.h"
#include "support/FakeWhoisServer.h"
#include "support/FirstByteServer.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <thread>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

HttpRequestInfo GetFrom(const std::string& url) {
    HttpRequestInfo request;
    request.URL = url;
    request.IsHttps = url.starts_with("https:");
    request.Headers = "Accept: */*\r\nUser-Agent: RegSniper\r\n";
    return request;
}

// Result starts at -1, the value a failed exchange is also expected to give, so a Sent that was
// not filled in cannot pass for the 0 of a success.
struct Sent {
    int Result = -1;
    std::string Reply;
    std::string Reason;
    HttpExchangeFacts Facts;
};

Sent Send(const HttpRequestInfo& request) {
    Sent sent;
    sent.Result = SendHttpRequest(request, sent.Reply, &sent.Reason, &sent.Facts);
    return sent;
}

// GoogleTest builds a new fixture for each TEST_F before its body runs and destroys it afterwards,
// so ca_ exists before a test opens its own server and outlives that server.
class WarmExchangeTest : public ::testing::Test {
protected:
    // Trusts the test CA for the HTTPS servers.
    FakeRegistrar ca_;
};

TEST(ResolveAheadTest, GivesTheEntryLibcurlTakes) {
    // An entry has the form host:port:address. The port comes from the URL, or else from the
    // scheme: 80 for http, 443 for https. An IPv6 host keeps its brackets in both places. The
    // hosts are literal addresses, so these cases need no name server.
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
    // A failure is reported by an empty Entry together with a text in Error. The first input has
    // no URL form at all; the second is well formed, but names under .invalid are reserved and do
    // not resolve.
    for (const char* bad : {"not a url", "http://no-such-host.invalid/"}) {
        const ResolvedHost resolved = ResolveAhead(bad);
        EXPECT_TRUE(resolved.Entry.empty()) << bad;
        EXPECT_FALSE(resolved.Error.empty()) << bad;
    }
}

TEST_F(WarmExchangeTest, TheRequestIsWrittenOnTheConnectionOpenedAhead) {
    for (const bool tls : {false, true}) {
        // A new server for each pass starts the counts from zero, so Accepted == 1 below speaks of
        // this pass's connection.
        FirstByteServer server(tls);
        HttpRequestInfo request = GetFrom(server.Url());
        request.Held = HoldConnection(request);
        ASSERT_TRUE(request.Held);
        // The wait has to come before Send. It shows that the hold itself opened the connection;
        // without it, the single accept counted at the end could just as well belong to a
        // connection opened by the request.
        ASSERT_TRUE(WaitUntil([&] { return server.Counts().Accepted == 1; })) << tls;
        const Sent sent = Send(request);
        EXPECT_EQ(sent.Result, 0) << sent.Reason;
        EXPECT_EQ(sent.Reply, "ok\r\n");
        EXPECT_TRUE(sent.Facts.Warm);
        EXPECT_EQ(server.TakeArrivals(1, 10s).size(), 1u);
        EXPECT_EQ(server.Counts().Accepted, 1u) << "no other connection";
    }
}

// The times of a held request count from its release: the hold before the moment is no part of
// the registrar's reply time.
TEST_F(WarmExchangeTest, TheTimesCountFromTheRelease) {
    FirstByteServer server(false);
    HttpRequestInfo request = GetFrom(server.Url());
    request.Held = HoldConnection(request);
    ASSERT_TRUE(WaitUntil([&] { return server.Counts().Accepted == 1; }));
    constexpr auto kHold = 1500ms;
    std::this_thread::sleep_for(kHold); // the hold itself is what is measured against
    const Sent sent = Send(request);
    ASSERT_EQ(sent.Result, 0) << sent.Reason;
    ASSERT_TRUE(sent.Facts.Warm);
    EXPECT_GT(sent.Facts.FirstByteMs, 0);
    EXPECT_LT(sent.Facts.FirstByteMs, 1000) << "the hold is not counted";
    EXPECT_LT(sent.Facts.TotalMs, 1000) << "the hold is not counted";
    EXPECT_GE(sent.Facts.TotalMs, sent.Facts.FirstByteMs);
}

// The look-up made ahead is what the held connection uses: the name itself resolves nowhere.
TEST_F(WarmExchangeTest, ConnectsToTheAddressResolvedAhead) {
    FakeRegistrar registrar;
    const std::string port = std::to_string(registrar.Port());
    HttpRequestInfo request = GetFrom("http://registrar.invalid:" + port + "/reg");
    // libcurl uses such an entry when its host and port equal those of the URL, so both strings
    // are built from the same port. It is set before HoldConnection because that call is what
    // opens the connection.
    request.ResolveEntry = "registrar.invalid:" + port + ":127.0.0.1";
    request.Held = HoldConnection(request);
    const Sent sent = Send(request);
    EXPECT_EQ(sent.Facts.Status, 200) << sent.Reason;
    ASSERT_EQ(registrar.RequestCount(), 1u);
    // The Host header names the host of the URL, not the address that was connected to.
    EXPECT_EQ(registrar.Requests()[0].Header("Host"), "registrar.invalid:" + port);
}

TEST_F(WarmExchangeTest, AConnectionTheServerDroppedGivesWayAndTheRequestArrivesOnce) {
    for (const bool tls : {false, true}) {
        FirstByteServer server(tls);
        HttpRequestInfo request = GetFrom(server.Url());
        request.Held = HoldConnection(request);
        ASSERT_TRUE(WaitUntil([&] { return server.Counts().Accepted == 1; })) << tls;
        // The drop comes after the accept has been seen; earlier there might be no connection to
        // drop, and Send would then find a live one.
        server.DropIdle();
        const Sent sent = Send(request);
        EXPECT_EQ(sent.Result, 0) << sent.Reason;
        EXPECT_EQ(sent.Reply, "ok\r\n");
        // The exchange is over: a second copy would have arrived by now.
        EXPECT_EQ(server.TakeArrivals(1, 10s).size(), 1u) << tls;
        // One accept for the dropped connection and at least one for its replacement. This is a
        // lower bound, so a further connection does not fail the test, while a further copy of the
        // request does.
        EXPECT_GE(server.Counts().Accepted, 2u);
    }
}

TEST_F(WarmExchangeTest, ADroppedHoldClosesItsConnectionWithNothingSent) {
    FirstByteServer server(true);
    HttpRequestInfo request = GetFrom(server.Url());
    request.Held = HoldConnection(request);
    ASSERT_TRUE(WaitUntil([&] { return server.Counts().Accepted == 1; }));
    // Gives up the hold without a Send.
    request.Held.reset();
    // The server learns of the close a little later than the client makes it, hence the wait
    // instead of a direct check.
    EXPECT_TRUE(WaitUntil([&] { return server.Counts().Open == 0; }));
    // Asking with no waiting time is enough here because Open has already fallen to 0: no
    // connection is left on which a request could still come.
    EXPECT_TRUE(server.TakeArrivals(0, 0s).empty());
}

TEST_F(WarmExchangeTest, NoServerNoRequest) {
    HttpRequestInfo request =
        GetFrom("http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()) + "/");
    // The hold is not asserted, as nothing listens on this port. The failure has to surface in
    // Send, as -1 with a reason.
    request.Held = HoldConnection(request);
    const Sent sent = Send(request);
    EXPECT_EQ(sent.Result, -1);
    EXPECT_FALSE(sent.Facts.Warm);
    // Without its first letter the word matches both "Connect" and "connect" in the message.
    EXPECT_NE(sent.Reason.find("onnect"), std::string::npos) << sent.Reason;
}

} // namespace
