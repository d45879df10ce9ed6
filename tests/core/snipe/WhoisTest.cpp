#include "core/lookup/Whois.h"
#include "SnipeFixture.h"
#include "core/snipe/TaskInterfaces.h"
#include "support/FakeWhoisServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

TEST(WhoisServerName, AsksTheServerOfEverythingAfterTheFirstDot) {
    EXPECT_EQ(WhoisServerName("example.com", "whois-servers.net"), "com.whois-servers.net");
    EXPECT_EQ(WhoisServerName("abc.com.cn", "zone.test"), "com.cn.zone.test");
    // Without a dot the whole name is used; with nothing after the dot the zone is still appended,
    // which gives a leading dot.
    EXPECT_EQ(WhoisServerName("localhost", "zone.test"), "localhost.zone.test");
    EXPECT_EQ(WhoisServerName("abc.", "zone.test"), ".zone.test");
}

// Look-ups on a bare state against a WHOIS server on 127.0.0.1, with the time-out shortened.
class WhoisLookupTest : public SnipeFixture {
protected:
    WhoisLookupTest() { State().Settings.Set("lookup_source", "whois"); }
    // Needs a server that already exists, since the port comes from it, and must run before the
    // look-up that is to reach it.
    void PointAt(const FakeWhoisServer& server) {
        State().Settings.Set("whois_server", "127.0.0.1");
        State().Settings.Set("whois_port", std::to_string(server.Port()));
    }
    // Reads the time-out at the moment of the call, so a test that changes it must do so first.
    WhoisConnection Connection(int port) { return {port, State().Snipe.WhoisTimeout}; }
    // Looks `record` up and says how long that took.
    std::chrono::steady_clock::duration TimedLookup(DomainInfo& record) {
        const auto start = std::chrono::steady_clock::now();
        WhoisLookup(State(), record);
        return std::chrono::steady_clock::now() - start;
    }
};

TEST_F(WhoisLookupTest, SendsTheDomainWithCrLfAndFillsTheTaskRecord) {
    FakeWhoisServer server(FakeWhoisServer::Reply(
        "Domain Name: EXAMPLE.COM\r\nRegistrar: Example Registrar, Inc.\r\n"
        "Creation Date: 1995-08-14T04:00:00Z\r\nExpiration Date: 2030-08-13T04:00:00Z\r\n"));
    PointAt(server);
    State().Task1Domain.Domain = "example.com";
    WhoisLookup(State(), State().Task1Domain);
    // Exactly one query: the reply names no further server to ask.
    EXPECT_EQ(server.Queries(), std::vector<std::string>{"example.com\r\n"});
    // RegStatus holds the registrar's name; the registered or free state is in Status.
    EXPECT_EQ(State().Task1Domain.RegStatus, "Example Registrar, Inc.");
    EXPECT_EQ(State().Task1Domain.RegisteredDate, "1995-08-14T04:00:00Z");
    EXPECT_EQ(State().Task1Domain.ExpiryDate, "2030-08-13T04:00:00Z");
    EXPECT_EQ(State().Task1Domain.Status, "已注册");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(WhoisLookupTest, ReadsAReplyInPiecesUntilTheServerCloses) {
    // The two 750 ms pauses add up to 1.5 s, so 3 s keeps the time-out out of play. The first
    // piece breaks off inside the registrar's name, so reading must go on and join the pieces
    // before parsing.
    State().Snipe.WhoisTimeout = 3s;
    FakeWhoisServer server;
    server.Push(FakeWhoisServer::Pieces({"Domain Name: SLOW.COM\r\nRegistrar: Sl",
                                         "ow Registrar\r\nCreation Date: 2001-02-03\r\n",
                                         "Registry Expiry Date: 2030-01-01\r\n"},
                                        750ms));
    PointAt(server);
    DomainInfo record{.Domain = "slow.com"};
    EXPECT_GE(TimedLookup(record), 1500ms);
    EXPECT_EQ(record.RegStatus, "Slow Registrar");
    EXPECT_EQ(record.RegisteredDate, "2001-02-03");
    EXPECT_EQ(record.ExpiryDate, "2030-01-01");
}

TEST_F(WhoisLookupTest, TheTimeOutEndsAReplyThatNeverCloses) {
    FakeWhoisServer server;
    // The second half comes after 2 s, past the shortened time-out. What arrived before it is
    // still parsed, hence "First" with no date.
    server.Push(FakeWhoisServer::Split("Registrar: First\n", "Creation Date: late\n", 2s));
    // The length 36 (13 + 1 + 22) must be given: a string built from the bare literal would
    // already stop at the zero byte, and the test would prove nothing.
    server.Push(FakeWhoisServer::Reply(std::string("Registrar: Z\n\0Creation Date: hidden\n", 36)));
    PointAt(server);
    DomainInfo record{.Domain = "a.com"};
    EXPECT_LT(TimedLookup(record), 1500ms);
    EXPECT_EQ(record.RegStatus, "First");
    EXPECT_EQ(record.RegisteredDate, "");
    WhoisLookup(State(), record);
    EXPECT_EQ(record.RegStatus, "Z");
    EXPECT_EQ(record.RegisteredDate, "") << "a zero byte ends the reply";
}

TEST_F(WhoisLookupTest, AThinReplyIsCompletedByTheRegistrarsServer) {
    FakeWhoisServer server;
    // This reply has no expiry date but names a registrar server. The referral gives only a host,
    // and the second query reaches the same fake server, so the configured port is used again.
    server.Push(FakeWhoisServer::Reply("   Domain Name: THIN.COM\r\n"
                                       "   Registrar WHOIS Server: 127.0.0.1\r\n"
                                       "   Registrar: Thin Registrar\r\n"
                                       "   Creation Date: 2001-02-03T00:00:00Z\r\n"));
    server.Push(FakeWhoisServer::Reply("Domain Name: thin.com\r\n"
                                       "Registrar: Registrar's Own Name\r\n"
                                       "Registrar Registration Expiration Date: 2031-02-03\r\n"));
    PointAt(server);
    DomainInfo record;
    record.Domain = "thin.com";
    WhoisLookup(State(), record);
    EXPECT_EQ(server.Queries(), (std::vector<std::string>{"thin.com\r\n", "thin.com\r\n"}));
    EXPECT_EQ(record.RegStatus, "Thin Registrar") << "the registry's facts come first";
    // The second reply only fills gaps: the expiry date was missing and is taken, while the
    // registrar's name was already known and stays.
    EXPECT_EQ(record.ExpiryDate, "2031-02-03");
    EXPECT_EQ(record.RegisteredDate, "2001-02-03T00:00:00Z");

    // A complete reply is not referred.
    server.Push(FakeWhoisServer::Reply("Registrar WHOIS Server: 127.0.0.1\r\nRegistrar: R\r\n"
                                       "Creation Date: 2001\r\nRegistry Expiry Date: 2030\r\n"));
    WhoisLookup(State(), record);
    // Two queries from the referred look-up plus one now. The reply names a registrar server too,
    // but registrar, creation and expiry dates are all there, so nothing is left to ask.
    EXPECT_EQ(server.Queries().size(), 3u);
}

TEST_F(WhoisLookupTest, FactsOfAnOldDomainDoNotLandUnderANewOne) {
    FakeWhoisServer server;
    // Holding the answer back for 300 ms leaves time to change the domain while the look-up is
    // under way.
    server.Push(FakeWhoisServer::Split("", "No match for \"OLD.COM\".\r\n", 300ms));
    PointAt(server);
    State().Task1Domain.Domain = "old.com";
    std::promise<void> done;
    ASSERT_TRUE(StartWhoisLookup(State(), 1, [&] { done.set_value(); }));
    // Once the query has arrived, the look-up is committed to old.com. Submitting new.com before
    // that could let it ask for the new name instead.
    ASSERT_TRUE(WaitUntil([&] { return !server.Queries().empty(); }));
    SubmitTaskDomain(State(), 1, "new.com");
    ASSERT_EQ(done.get_future().wait_for(5s), std::future_status::ready);
    // Compares the whole record, so a "no match" status from old.com would show up as well.
    EXPECT_EQ(TaskDomainCopy(State(), 1), DomainInfo{.Domain = "new.com"});
}

TEST_F(WhoisLookupTest, SubmittingANewDomainClearsTheFacts) {
    State().Task2Domain = {.Domain = "old.com",
                           .RegStatus = "R",
                           .Status = "可注册",
                           .ExpiryDate = "2030",
                           .RegisteredDate = "2001",
                           .DomainStatus = "ok"};
    SubmitTaskDomain(State(), 2, "old.com");
    EXPECT_EQ(TaskDomainCopy(State(), 2).Status, "可注册") << "the same domain keeps its facts";
    SubmitTaskDomain(State(), 2, "new.com");
    EXPECT_EQ(TaskDomainCopy(State(), 2), DomainInfo{.Domain = "new.com"});
}

TEST_F(WhoisLookupTest, ReadsAtMost102399Bytes) {
    // The registrar line takes 13 of the 102399 bytes, which leaves room for 102386 of the x's;
    // reading stops before the creation date.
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
    // Filled in beforehand, so that a look-up which cleared the fields on failure would be
    // noticed, not just one that wrote wrong ones.
    DomainInfo record{.Domain = "a.com", .RegStatus = "Old", .Status = "可注册"};
    const DomainInfo before = record;

    const auto silent = TimedLookup(record); // silence: the receive time-out ends it
    EXPECT_GE(silent, 400ms);
    EXPECT_LT(silent, 2s);
    EXPECT_EQ(record, before);
    WhoisLookup(State(), record); // closed without a word
    EXPECT_EQ(record, before);
    EXPECT_EQ(server.Queries().size(), 1u) << "the closed connection was not read";

    const int closedPort = UnusedLoopbackPort();
    // A failed connection comes back as this text in place of a reply. The look-up below meets the
    // same closed port and must not turn the text into facts.
    EXPECT_EQ(WhoisExchange("127.0.0.1", "a.com\r\n", Connection(closedPort)), "Connect_Error");
    State().Settings.Set("whois_port", std::to_string(closedPort));
    WhoisLookup(State(), record);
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
    ASSERT_TRUE(StartWhoisLookup(State(), 2, [&] { done.set_value(); }));
    ASSERT_EQ(done.get_future().wait_for(5s), std::future_status::ready);
    EXPECT_EQ(State().Task2Domain.Status, "可注册");

    // A silent server with the program's own 20 s time-out: the exit must not wait for it.
    State().Snipe.WhoisTimeout = 20s;
    // Atomic because the callback sets it from the look-up's thread.
    std::atomic<bool> ended{false};
    ASSERT_TRUE(StartWhoisLookup(State(), 1, [&] { ended = true; }));
    // The first query was for free.com, so a count of two means that the second look-up has sent
    // its request and is waiting on the silent server.
    ASSERT_TRUE(WaitUntil([&] { return server.Queries().size() >= 2; }));
    const auto start = std::chrono::steady_clock::now();
    Threads().StopAll();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    // The callback runs even for a look-up that was cut short, and has done so by the time StopAll
    // returns.
    EXPECT_TRUE(ended);
}

} // namespace
