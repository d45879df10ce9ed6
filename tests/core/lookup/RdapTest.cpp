// The RDAP bootstrap file and the RDAP client against an HTTPS server on 127.0.0.1.
#include "core/app/AppState.h"
#include "core/lookup/DomainLookup.h"
#include "core/lookup/RdapBootstrap.h"
#include "core/lookup/RdapClient.h"
#include "support/FakeRegistrar.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

using namespace regsniper;
using namespace regsniper::test;

namespace {

// Each service is a pair of lists, suffixes and base URLs. Among the regular ones stand a suffix
// without any URL, a string in place of a service and a suffix in capitals; the odd entries must
// not cost the file its good ones.
constexpr const char* kBootstrap = R"({
  "description": "RDAP bootstrap file for Domain Name System registrations",
  "publication": "2026-12-01T00:00:00Z",
  "services": [
    [["com", "net"], ["http://rdap.example/com/v1", "https://rdap.example/com/v1/"]],
    [["cn"], ["https://rdap.cn.example"]],
    [["com.cn"], ["https://second.example/rdap/"]],
    [["broken"], []],
    "not a service",
    [["ORG"], ["http://plain.example/org"]]
  ],
  "version": "1.0"
})";

TEST(RdapBootstrap, MapsEachSuffixToItsService) {
    const auto bootstrap = ParseRdapBootstrap(kBootstrap);
    ASSERT_TRUE(bootstrap);
    EXPECT_EQ(bootstrap->Publication, "2026-12-01T00:00:00Z");
    // The plain http URL comes first in the list, so it is the scheme that decides and not the
    // position.
    EXPECT_EQ(bootstrap->BaseFor("example.com"), "https://rdap.example/com/v1/")
        << "HTTPS is preferred";
    // Capitals and the closing dot of a fully qualified name are dropped before the match.
    EXPECT_EQ(bootstrap->BaseFor("EXAMPLE.NET."), "https://rdap.example/com/v1/");
    EXPECT_EQ(bootstrap->BaseFor("a.cn"), "https://rdap.cn.example/") << "a closing / is added";
    // a.com.cn also ends in the listed suffix cn, whose service would be the wrong one.
    EXPECT_EQ(bootstrap->BaseFor("a.com.cn"), "https://second.example/rdap/")
        << "the longest match wins";
    // Matches the ORG of the file regardless of case. Its one URL is plain http, which is taken
    // when there is no https to prefer.
    EXPECT_EQ(bootstrap->BaseFor("x.org"), "http://plain.example/org/");
    EXPECT_EQ(bootstrap->BaseFor("x.broken"), "");
    EXPECT_EQ(bootstrap->BaseFor("x.unknown"), "");
    EXPECT_EQ(bootstrap->BaseFor("com"), "") << "a bare suffix is no domain";
}

TEST(RdapBootstrap, RefusesWhatIsNoBootstrapFile) {
    // The text must be a JSON object whose services member is an array. Each of these breaks that
    // rule at a different point: no JSON, another type, a missing member, a wrong member type, a
    // cut-off text.
    for (const char* text : {"", "[]", "{}", R"({"services": 3})", "{\"services\": [", "null"}) {
        EXPECT_FALSE(ParseRdapBootstrap(text)) << text;
    }
    // An empty list is still a valid file; it simply knows no suffix.
    EXPECT_TRUE(ParseRdapBootstrap(R"({"services": []})"));
}

TEST(RdapBootstrap, TheShippedCopyKnowsTheMainSuffixes) {
    const auto shipped = ParseRdapBootstrap(ShippedRdapBootstrap());
    ASSERT_TRUE(shipped);
    EXPECT_FALSE(shipped->Publication.empty());
    // These addresses are read from the shipped data, so an update of that copy that moves a
    // service has to change them here, and in the fallback test at the end as well.
    EXPECT_EQ(shipped->BaseFor("example.com"), "https://rdap.verisign.com/com/v1/");
    EXPECT_EQ(shipped->BaseFor("example.org"), "https://rdap.publicinterestregistry.net/rdap/org/");
}

// status is pasted between the brackets and must be written as quoted JSON items, while
// lastChanged goes inside quotes that are already there. Two entries are decoys: the technical
// contact stands before the registrar, so the role must pick the name, and the database update is
// an event that must not pass for the last change.
std::string DomainObject(const std::string& status, const std::string& lastChanged) {
    return R"({"objectClassName": "domain", "ldhName": "EXAMPLE.COM",
      "status": [)" +
           status + R"(],
      "events": [
        {"eventAction": "registration", "eventDate": "1995-08-14T04:00:00Z"},
        {"eventAction": "expiration", "eventDate": "2030-08-13T04:00:00Z"},
        {"eventAction": "last changed", "eventDate": ")" +
           lastChanged + R"("},
        {"eventAction": "last update of RDAP database", "eventDate": "2026-12-14T10:00:00Z"}],
      "entities": [
        {"objectClassName": "entity", "roles": ["technical"],
         "vcardArray": ["vcard", [["version", {}, "text", "4.0"], ["fn", {}, "text", "Tech"]]]},
        {"objectClassName": "entity", "handle": "376", "roles": ["registrar"],
         "vcardArray": ["vcard", [["version", {}, "text", "4.0"],
                                  ["fn", {}, "text", "Example Registrar, Inc."]]]}]})";
}

class RdapClientTest : public ::testing::Test {
protected:
    FakeRegistrar server_{FakeRegistrar::Tls::Trusted};
    // Base ends in a slash and QueryRdap appends "domain/" and the name, which gives the target
    // /rdap/domain/example.com.
    std::string Base() const { return server_.Url("/rdap/"); }
};

TEST_F(RdapClientTest, ReadsARegisteredDomain) {
    server_.SetReply(FakeReply::Text(
        DomainObject(R"("client transfer prohibited", "active")", "2024-08-14T07:01:34Z")));
    const LookupFacts facts = QueryRdap(Base(), "example.com");
    // An ASSERT, because Requests()[0] below would read past the end of an empty list.
    ASSERT_EQ(server_.RequestCount(), 1u);
    EXPECT_EQ(server_.Requests()[0].Target, "/rdap/domain/example.com");
    EXPECT_EQ(server_.Requests()[0].Header("Accept"), "application/rdap+json");
    EXPECT_TRUE(facts.Answered);
    EXPECT_EQ(StatusWord(facts), "已注册");
    // The facts keep the registry's text, time included; they are not cut to a day at this stage.
    EXPECT_EQ(facts.Created, "1995-08-14T04:00:00Z");
    EXPECT_EQ(facts.Expiry, "2030-08-13T04:00:00Z");
    EXPECT_EQ(facts.Registrar, "Example Registrar, Inc.");
    EXPECT_EQ(JoinedStates(facts), "client transfer prohibited, active");
}

TEST_F(RdapClientTest, PendingDeleteGivesTheStateAndTheEstimate) {
    server_.SetReply(FakeReply::Text(
        DomainObject(R"("pending delete", "server hold")", "2026-12-28T00:00:00Z")));
    DomainInfo record{.Domain = "example.com"};
    ApplyLookupFacts(QueryRdap(Base(), "example.com"), record);
    // Of the two states, pending delete decides the word; both remain listed in DomainStatus.
    EXPECT_EQ(record.Status, "删除期");
    // 28 December plus 5 days. Had the database update of 14 December been taken for the last
    // change, this would be 19 December.
    EXPECT_EQ(record.DropDate, "2027-01-02");
    EXPECT_EQ(record.DomainStatus, "pending delete, server hold");
}

TEST_F(RdapClientTest, StatusCodesAndBadBodies) {
    struct Case {
        const char* Name;
        FakeReply Reply;
        bool Answered, Available, Limited;
        std::string Error;
    };
    // 404 and 429 count as answers: the first says that the name is free, the second that the
    // server wants a pause. The other cases leave Answered false and explain themselves in Error.
    // The body of 10 << 20 blanks is no valid JSON either, yet the error names its size.
    const std::vector<Case> cases = {
        {"404: not registered", FakeReply::Text("{}").WithStatus(404), true, true, false, ""},
        {"429: slow down", FakeReply::Text("").WithStatus(429), true, false, true, ""},
        {"500", FakeReply::Text("oops").WithStatus(500), false, false, false, "HTTP 500"},
        {"malformed JSON", FakeReply::Text("{\"events\": [ ,"), false, false, false,
         "malformed RDAP reply"},
        {"not an object", FakeReply::Text("[1, 2]"), false, false, false, "malformed RDAP reply"},
        {"10 MB body", FakeReply::Text(std::string(10 << 20, ' ')), false, false, false,
         "RDAP reply too large"},
    };
    for (const auto& c : cases) {
        server_.SetReply(c.Reply);
        const LookupFacts facts = QueryRdap(Base(), "example.com");
        EXPECT_EQ(facts.Answered, c.Answered) << c.Name;
        EXPECT_EQ(facts.Available, c.Available) << c.Name;
        EXPECT_EQ(facts.RateLimited, c.Limited) << c.Name;
        EXPECT_EQ(facts.Error, c.Error) << c.Name;
    }
}

TEST(ReadRdapDomain, ToleratesOddShapes) {
    // Each part is wrong in its own way: an event that is a number, an action that is no string,
    // an event without a date, status and roles as plain strings, a vcardArray without its second
    // element. The text is still a JSON object, so it counts as an answer, just one without usable
    // facts.
    const LookupFacts facts = ReadRdapDomain(R"({"events": [1, {"eventAction": 2},
        {"eventAction": "registration"}], "status": "active",
        "entities": [{"roles": "registrar"}, {"roles": ["registrar"], "vcardArray": ["vcard"]}]})");
    EXPECT_TRUE(facts.Answered);
    EXPECT_EQ(StatusWord(facts), "");
}

// The whole look-up on a bare state (no program object), routed through a bootstrap file in its
// working directory.
class LookupRouteTest : public ::testing::Test {
protected:
    LookupRouteTest() {
        // This body runs after all members are built, so server_ already has its address and
        // state_ already exists. The file therefore has to be read at the look-up, not when the
        // state is made. The base "/r" has no closing slash; the parser adds it.
        dir_.Write("rdap_dns.json",
                   R"({"services": [[["test"], [")" + server_.Url("/r") + R"("]]]})");
    }
    // Must stay declared before state_, since members are built in the order of declaration.
    TestWorkDir dir_;
    FakeRegistrar server_{FakeRegistrar::Tls::Trusted};
    AppState state_; // takes the working directory made above
};

TEST_F(LookupRouteTest, AutoAsksRdapWhereTheBootstrapKnowsTheSuffix) {
    server_.SetReply(FakeReply::Text("{}").WithStatus(404));
    const LookupResult result = LookupDomain(state_, "free.test", LookupSource::Auto);
    EXPECT_EQ(result.Source, "rdap");
    EXPECT_TRUE(result.Facts.Available);
    EXPECT_EQ(server_.Requests().at(0).Target, "/r/domain/free.test");

    // An explicit Whois choice wins even though the bootstrap file knows .test.
    const LookupRoute whois =
        RouteFor(state_, "free.test", LookupSource::Whois, CurrentRdapBootstrap(state_));
    EXPECT_FALSE(whois.Rdap);
    const LookupRoute unknown =
        RouteFor(state_, "x.zz", LookupSource::Auto, CurrentRdapBootstrap(state_));
    EXPECT_FALSE(unknown.Rdap);
    // Auto turns to WHOIS for a suffix without an RDAP service and builds the server name from
    // that suffix.
    EXPECT_EQ(unknown.Server, "zz.whois-servers.net");
    // A forced RDAP look-up does not turn to WHOIS: the result still names "rdap" as its source
    // and carries the reason in Error.
    const LookupResult forced = LookupDomain(state_, "x.zz", LookupSource::Rdap);
    EXPECT_EQ(forced.Source, "rdap");
    EXPECT_FALSE(forced.Facts.Answered);
    EXPECT_EQ(forced.Facts.Error, "no RDAP service is known for x.zz");
}

TEST_F(LookupRouteTest, ABrokenOwnFileFallsBackToTheShippedCopy) {
    // Replaces the file written by the fixture. That file knew just .test, so an answer for
    // example.com has to come from the shipped copy.
    dir_.Write("rdap_dns.json", "{ not json");
    EXPECT_EQ(CurrentRdapBootstrap(state_).BaseFor("example.com"),
              "https://rdap.verisign.com/com/v1/");
}

} // namespace
