// How an answer lands in a domain record, the registry date formats and the drop-date estimate.
#include "core/lookup/LookupFacts.h"
#include "core/lookup/DropEstimate.h"
#include "core/lookup/RegistryDate.h"

#include <gtest/gtest.h>

using namespace regsniper;

namespace {

// A record whose values are recognisably old, with the word for a free name as its status. Any
// field that a function under test leaves alone or clears shows up at once.
DomainInfo OldRecord() {
    return {.Domain = "lapsed.com",
            .RegStatus = "old registrar",
            .Status = "可注册",
            .ExpiryDate = "old expiry",
            .RegisteredDate = "old created"};
}

// Expiry is left out on purpose: the tests use the gap to see what happens to a fact that the
// answer lacks.
LookupFacts Registered() {
    LookupFacts facts;
    facts.Answered = true;
    facts.Created = "2001-02-03";
    facts.Registrar = "R";
    return facts;
}

// Applies two answers in a row to one record. The first replaces the old "free" with "registered";
// the second is answered but carries no facts.
TEST(ApplyLookupFacts, TheStatusWordIsWrittenEveryTime) {
    DomainInfo record = OldRecord();
    ApplyLookupFacts(Registered(), record);
    EXPECT_EQ(record.Status, "已注册") << "a free verdict must not stick";
    EXPECT_EQ(record.RegisteredDate, "2001-02-03");
    EXPECT_EQ(record.ExpiryDate, "old expiry") << "a fact the answer lacks keeps its value";
    EXPECT_EQ(record.RegStatus, "R");

    LookupFacts nothingKnown;
    nothingKnown.Answered = true;
    ApplyLookupFacts(nothingKnown, record);
    // An answer that settles nothing empties the word instead of leaving "registered" from the
    // call before.
    EXPECT_EQ(record.Status, "");
}

// A free name has no registration, so here missing facts are cleared. For a registered name, as in
// the test above, a missing expiry keeps its old value.
TEST(ApplyLookupFacts, AFreeNameLosesTheOldRegistration) {
    DomainInfo record = OldRecord();
    LookupFacts facts;
    facts.Answered = facts.Available = true;
    ApplyLookupFacts(facts, record);
    EXPECT_EQ(record.Status, "可注册");
    EXPECT_EQ(record.RegisteredDate, "");
    EXPECT_EQ(record.ExpiryDate, "");
    EXPECT_EQ(record.RegStatus, "");
}

TEST(ApplyLookupFacts, ARateLimitOrNoAnswerKeepsTheFacts) {
    DomainInfo record = OldRecord();
    LookupFacts limited = Registered();
    // The facts stay filled in, to show that a rate-limited answer is not mined for them: only the
    // status word changes.
    limited.RateLimited = true;
    ApplyLookupFacts(limited, record);
    DomainInfo expected = OldRecord();
    expected.Status = "查询受限";
    // Comparing whole records also catches a change to a field that the test does not name.
    EXPECT_EQ(record, expected);

    record = OldRecord();
    LookupFacts silent = Registered();
    // With Answered false even the status word stays, unlike the rate limit above, which is
    // written as a status.
    silent.Answered = false;
    ApplyLookupFacts(silent, record);
    EXPECT_EQ(record, OldRecord());
}

// Sets one value that belongs to the list, BaiduIndexed, and two more that come from look-ups.
// Afterwards just the domain and BaiduIndexed remain; the values set by OldRecord go as well.
TEST(ClearLookupFacts, LeavesTheDomainAndTheListValues) {
    DomainInfo record = OldRecord();
    record.BaiduIndexed = "12";
    record.DomainStatus = "clientHold";
    record.DropDate = "2030-01-01";
    ClearLookupFacts(record);
    EXPECT_EQ(record, (DomainInfo{.Domain = "lapsed.com", .BaiduIndexed = "12"}));
}

TEST(RegistryDate, ReadsTheRegistriesFormats) {
    // Where the year comes last in a numeric date, the day is read first: "3.8.2030" is 3 August.
    // A time, a "#" number or a closing dot may follow the date, but a letter stuck to it spoils
    // it. A leading weekday is accepted, other words are not. A date without a four-digit year or
    // a day that does not exist gives an empty string.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"2030-08-13T04:00:00Z", "2030-08-13"},
        {"2028-09-13T07:00:00+0000", "2028-09-13"},
        {"2003-03-17 12:20:05", "2003-03-17"},
        {"2030-08-13", "2030-08-13"},
        {"2001/05/09", "2001-05-09"},
        {"2000.10.06 13:00:00", "2000-10-06"},
        {"26-Nov-1996", "1996-11-26"},
        {"08-sep-2000", "2000-09-08"},
        {"13.08.2030", "2030-08-13"},
        {"20300813", "2030-08-13"},
        {"19990717 #175298", "1999-07-17"},
        {"2008. 03. 26.", "2008-03-26"},
        {"2001-Aug-23.", "2001-08-23"},
        {"3.8.2030 0:00:00", "2030-08-03"},
        {"31-03-2020", "2020-03-31"},
        {"13/08/2030", "2030-08-13"},
        {"31 May 1999", "1999-05-31"},
        {"Wed Mar 26 2008", "2008-03-26"},
        {"Tue, Dec 12 2000", "2000-12-12"},
        {"Fri Feb 28 13:59:23 2003", "2003-02-28"},
        {"March 26, 2008", "2008-03-26"},
        {"31-02-2020", ""},
        {"Foo Mar 26", ""},
        {"Mar 26", ""},
        {"1-1-20", ""},
        {"  2024-02-29", "2024-02-29"},
        {"2023-02-29", ""}, // no such day
        {"2030-13-01", ""},
        {"2030-08-13x", ""},
        {"13-Foo-2030", ""},
        {"2030", ""},
        {"", ""},
        {"before 2030-08-13", ""},
    };
    for (const auto& [text, day] : cases) {
        // The source text is printed on failure, since many rows share the same expected value.
        EXPECT_EQ(NormalisedDate(text), day) << text;
    }
}

TEST(RegistryDate, AddsDaysAcrossMonthsYearsAndLeapDays) {
    // Ten days reach 30 November and the other 25 end on 25 December.
    EXPECT_EQ(FormatDay(AddDays({2026, 11, 20}, 35)), "2026-12-25");
    EXPECT_EQ(FormatDay(AddDays({2026, 12, 30}, 5)), "2027-01-04");
    // The same start and step in 2024 and 2023 end a day apart, because 29 February takes up one
    // of the five days in the leap year.
    EXPECT_EQ(FormatDay(AddDays({2024, 2, 26}, 5)), "2024-03-02");
    EXPECT_EQ(FormatDay(AddDays({2023, 2, 26}, 5)), "2023-03-03");
    // 2000 is a leap year although it is a century, because it divides by 400.
    EXPECT_EQ(FormatDay(AddDays({2000, 2, 28}, 1)), "2000-02-29");
}

// LastChanged is the registry's text as received, with or without a time. An empty Drop means that
// no estimate is made.
struct DropCase {
    const char* Name;
    std::string Domain;
    std::vector<std::string> States;
    std::string LastChanged;
    std::string Drop;
};

TEST(EstimateDropDate, FollowsTheGtldDeletionCycle) {
    // The days count from the last change: 20 November + 35 is 25 December, and 28 December + 5 is
    // 2 January. In the row with both states, counting from redemption would give 1 February
    // instead, so the later stage has to win. The estimate stays empty for an unsupported ending,
    // a missing or unreadable date, or a state outside the deletion cycle.
    const std::vector<DropCase> cases = {
        {"redemption: 30 + 5 days",
         "lapsed.com",
         {"redemptionPeriod"},
         "2026-11-20T10:00:00Z",
         "2026-12-25"},
        {"pending delete: 5 days",
         "lapsed.org",
         {"pendingDelete"},
         "2026-12-28T00:00:00Z",
         "2027-01-02"},
        {"RDAP words", "lapsed.net", {"pending delete"}, "2026-12-28T00:00:00Z", "2027-01-02"},
        {"both states: pending delete counts",
         "lapsed.com",
         {"redemptionPeriod", "pendingDelete"},
         "2026-12-28",
         "2027-01-02"},
        {"a ccTLD's rules are not known", "lapsed.cn", {"pendingDelete"}, "2026-12-28", ""},
        {"no last-changed date", "lapsed.com", {"pendingDelete"}, "", ""},
        {"unreadable date", "lapsed.com", {"pendingDelete"}, "soon", ""},
        {"an active name", "held.com", {"clientHold"}, "2026-12-28", ""},
    };
    for (const auto& c : cases) {
        // Only the states and the date of the last change are filled in, which shows that the
        // estimate needs no expiry or registrar.
        LookupFacts facts;
        facts.Answered = true;
        facts.States = c.States;
        facts.LastChanged = c.LastChanged;
        EXPECT_EQ(EstimateDropDate(c.Domain, facts), c.Drop) << c.Name;
    }
}

} // namespace

TEST(DropEstimate, AnEstimateAlreadyPassedSaysSo) {
    // The day is passed in rather than read from the system clock, so the cases hold whenever the
    // test runs.
    const CivilDay today{2027, 1, 4};
    const struct {
        const char* Estimate;
        bool Passed;
        const char* Shown;
    } cases[] = {
        {"2027-01-03", true, "2027-01-03（已过）"},
        {"2027-01-04", false, "2027-01-04"}, // it may still drop today
        {"2027-02-01", false, "2027-02-01"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        // Passed means strictly before today: the 3rd has passed on the 4th, the 4th has not. An
        // empty estimate has not passed either, and is shown empty without the suffix.
        EXPECT_EQ(DropDatePassed(c.Estimate, today), c.Passed) << c.Estimate;
        EXPECT_EQ(ShownDropDate(c.Estimate, today), c.Shown) << c.Estimate;
    }
}
