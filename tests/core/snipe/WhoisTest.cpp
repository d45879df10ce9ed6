#include "core/snipe/Whois.h"
#include "SnipeFixture.h"
#include "support/FakeWhoisServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

struct BetweenCase {
    const char* Name;
    std::string Text;
    std::string Start;
    std::string End;
    int Result;
    std::string Value; // the output field afterwards ("old" = untouched)
};

TEST(TextBetween, CutsTheValueAsTheProgramAlwaysDid) {
    const std::vector<BetweenCase> cases = {
        {"untrimmed, CR kept", "Creation Date: 2001-02-03T04:05:06Z\r\nX", "Creation Date:", "\n",
         0, " 2001-02-03T04:05:06Z\r"},
        {"marker ends its line", "Registrar:\nExample Inc\nmore", "Registrar:", "\n", 0,
         "\nExample Inc"},
        {"first occurrence only", "Registrar: A\nRegistrar: B\n", "Registrar:", "\n", 0, " A"},
        {"label ending in the marker", "Sponsoring Registrar: S\nRegistrar: R\n",
         "Registrar:", "\n", 0, " S"},
        {"two line feeds", "Registrar:\n\n", "Registrar:", "\n", 0, "\n"},
        {"start missing", "Creation Date: x\n", "Registrar:", "\n", -1, "old"},
        {"end missing", "Registrar: no line end", "Registrar:", "\n", -1, "old"},
        {"marker at the very end", "abc Registrar:", "Registrar:", "\n", -1, "old"},
        {"one byte after the marker", "Registrar:\n", "Registrar:", "\n", -1, "old"},
        {"empty text", "", "Registrar:", "\n", -1, "old"},
        {"empty start marker", "Registrar: x\n", "", "\n", -1, "old"},
        {"empty end marker", "Registrar: x\n", "Registrar:", "", -1, "old"},
    };
    for (const auto& c : cases) {
        std::string out = "old";
        EXPECT_EQ(TextBetween(c.Text, c.Start, c.End, out), c.Result) << c.Name;
        EXPECT_EQ(out, c.Value) << c.Name;
    }
}

TEST(WhoisServerName, AsksTheServerOfEverythingAfterTheFirstDot) {
    EXPECT_EQ(WhoisServerName("example.com", "whois-servers.net"), "com.whois-servers.net");
    EXPECT_EQ(WhoisServerName("abc.com.cn", "zone.test"), "com.cn.zone.test");
    EXPECT_EQ(WhoisServerName("localhost", "zone.test"), "localhost.zone.test");
    EXPECT_EQ(WhoisServerName("abc.", "zone.test"), ".zone.test");
}

struct ReplyCase {
    const char* Name;
    std::string Reply;
    std::string Status, ExpiryDate, RegisteredDate, RegStatus; // expected afterwards
};

TEST(ReadWhoisReply, FillsFoundFactsAndKeepsTheRest) {
    const std::string before = "old";
    const std::vector<ReplyCase> cases = {
        {"phrase at the very start", "No match for \"X.COM\".\r\n", "可注册", before, before,
         before},
        {"phrase further down", "Domain: x\r\nNo Match\r\n", "可注册", before, before, before},
        {"no whois", ">>> No whois server <<<", "可注册", before, before, before},
        {"lower case phrase", "no match found", "可注册", before, before, before},
        {"capitals only", "NO MATCH FOR X", before, before, before, before},
        {"a registered domain",
         "Registrar: R Inc\r\nCreation Date: 2001-02-03\r\nExpiration Date: 2030-01-01\r\n", before,
         " 2030-01-01\r", " 2001-02-03\r", " R Inc\r"},
        {"no expiry line", "Creation Date: 2001\n", before, before, " 2001", before},
        {"error word", "Connect_Error", before, before, before, before},
    };
    for (const auto& c : cases) {
        DomainInfo record;
        record.Domain = "x.com";
        record.Status = record.ExpiryDate = record.RegisteredDate = record.RegStatus = before;
        ReadWhoisReply(c.Reply, record);
        EXPECT_EQ(record.Status, c.Status) << c.Name;
        EXPECT_EQ(record.ExpiryDate, c.ExpiryDate) << c.Name;
        EXPECT_EQ(record.RegisteredDate, c.RegisteredDate) << c.Name;
        EXPECT_EQ(record.RegStatus, c.RegStatus) << c.Name;
        EXPECT_EQ(record.Domain, "x.com") << c.Name;
    }
}

TEST(ReadWhoisReply, AFreeVerdictStaysWhenALaterReplyHasNoPhrase) {
    DomainInfo record;
    ReadWhoisReply("No match for x.com", record);
    ReadWhoisReply("Registrar: R\n", record);
    EXPECT_EQ(record.Status, "可注册");
    EXPECT_EQ(record.RegStatus, " R");
}

// Look-ups against a WHOIS server on 127.0.0.1, with the pause and time-outs shortened.
class WhoisLookupTest : public SnipeFixture {
protected:
    void PointAt(const FakeWhoisServer& server) {
        State().Settings.Set("whois_server", "127.0.0.1");
        State().Settings.Set("whois_port", std::to_string(server.Port()));
    }
    WhoisConnection Connection(int port) {
        return {port, State().Snipe.WhoisPause, State().Snipe.WhoisTimeout};
    }
};

TEST_F(WhoisLookupTest, SendsTheDomainWithCrLfAndFillsTheTaskRecord) {
    FakeWhoisServer server(FakeWhoisServer::Reply(
        "Domain Name: EXAMPLE.COM\r\nRegistrar: Example Registrar, Inc.\r\n"
        "Creation Date: 1995-08-14T04:00:00Z\r\nExpiration Date: 2030-08-13T04:00:00Z\r\n"));
    PointAt(server);
    State().Task1Domain.Domain = "example.com";
    WhoisLookup(State().Task1Domain);
    EXPECT_EQ(server.Queries(), std::vector<std::string>{"example.com\r\n"});
    EXPECT_EQ(State().Task1Domain.RegStatus, " Example Registrar, Inc.\r");
    EXPECT_EQ(State().Task1Domain.RegisteredDate, " 1995-08-14T04:00:00Z\r");
    EXPECT_EQ(State().Task1Domain.ExpiryDate, " 2030-08-13T04:00:00Z\r");
    EXPECT_EQ(State().Task1Domain.Status, "");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(WhoisLookupTest, ReadsOnceAfterThePauseAndStopsAtAZeroByte) {
    FakeWhoisServer server;
    // The second part comes long after the pause: a second read would have found it.
    server.Push(FakeWhoisServer::Split("Registrar: First\n", "Creation Date: late\n", 300ms));
    server.Push(FakeWhoisServer::Reply(std::string("Registrar: Z\n\0Creation Date: hidden\n", 36)));
    PointAt(server);
    DomainInfo record;
    record.Domain = "a.com";
    WhoisLookup(record);
    EXPECT_EQ(record.RegStatus, " First");
    EXPECT_EQ(record.RegisteredDate, "");
    WhoisLookup(record);
    EXPECT_EQ(record.RegStatus, " Z");
    EXPECT_EQ(record.RegisteredDate, "");
}

TEST_F(WhoisLookupTest, ReadsAtMost102399Bytes) {
    std::string big = "Registrar: R\n" + std::string(102399, 'x') + "Creation Date: beyond\n";
    FakeWhoisServer server(FakeWhoisServer::Reply(big));
    const std::string reply = WhoisExchange("127.0.0.1", "a.com\r\n", Connection(server.Port()));
    EXPECT_LE(reply.size(), 102399u);
    EXPECT_EQ(reply.rfind("Registrar: R\n", 0), 0u);
    EXPECT_EQ(reply.find("beyond"), std::string::npos);
}

TEST_F(WhoisLookupTest, FailuresChangeNothingAndShowNothing) {
    FakeWhoisServer server;
    server.Push(FakeWhoisServer::Silence());
    server.Push(FakeWhoisServer::Close());
    PointAt(server);
    DomainInfo record;
    record.Domain = "a.com";
    record.Status = "可注册";
    record.RegStatus = " Old";
    const DomainInfo before = record;

    const auto start = std::chrono::steady_clock::now();
    WhoisLookup(record); // silence: the receive time-out ends it
    const auto silent = std::chrono::steady_clock::now() - start;
    EXPECT_GE(silent, 400ms);
    EXPECT_LT(silent, 2s);
    EXPECT_EQ(record, before);
    WhoisLookup(record); // closed without a word
    EXPECT_EQ(record, before);
    EXPECT_EQ(server.Queries().size(), 1u) << "the closed connection was not read";

    const int closedPort = UnusedLoopbackPort();
    EXPECT_EQ(WhoisExchange("127.0.0.1", "a.com\r\n", Connection(closedPort)), "Connect_Error");
    State().Settings.Set("whois_port", std::to_string(closedPort));
    WhoisLookup(record);
    EXPECT_EQ(record, before);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(WhoisLookupTest, RunsOffTheCallingThreadAndEndsAtOnceOnStop) {
    FakeWhoisServer server;
    server.Push(FakeWhoisServer::Reply("No match for \"FREE.COM\".\r\n"));
    server.Push(FakeWhoisServer::Silence());
    PointAt(server);
    State().Task2Domain.Domain = "free.com";
    std::promise<void> done;
    ASSERT_TRUE(StartWhoisLookup(2, [&] { done.set_value(); }));
    ASSERT_EQ(done.get_future().wait_for(5s), std::future_status::ready);
    EXPECT_EQ(State().Task2Domain.Status, "可注册");

    // A silent server with the program's own 20 s time-out: the exit must not wait for it.
    State().Snipe.WhoisTimeout = 20s;
    std::atomic<bool> ended{false};
    ASSERT_TRUE(StartWhoisLookup(1, [&] { ended = true; }));
    while (server.Queries().size() < 2) {
        std::this_thread::sleep_for(5ms);
    }
    const auto start = std::chrono::steady_clock::now();
    Threads().StopAll();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    EXPECT_TRUE(ended);
}

} // namespace
