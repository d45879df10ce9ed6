// Zone files fetched from a loopback CZDS: the token and its cache, an expired token, a refused
// account, a download cut short and resumed, a corrupt file, and the name sets of two days
// compared and checked for the names on their way to deletion.
#include "core/zones/ZoneFetch.h"
#include "core/app/AppState.h"
#include "core/batch/DeletedList.h"
#include "core/zones/NameSetFile.h"
#include "core/zones/ZoneDropping.h"
#include "core/zones/ZoneStore.h"
#include "support/FakeCzds.h"
#include "support/FileModes.h"
#include "support/GzipText.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace regsniper;
using regsniper::test::FakeCzds;
using regsniper::test::TestWorkDir;

namespace {

// Runs the whole path of a zone against a local fake server: log-in, download, reduction to a name
// set per day, comparison of two days, and the daily lists written from it. The helpers build
// gzipped zone text that a test approves on the server, and Fetch then runs FetchZones at a chosen
// time. State, work directory and server live as long as one test, so successive fetches see the
// token, partial downloads and days left by earlier ones. The order of calls within a test
// therefore matters.
std::string ZoneOf(const std::string& zone, const std::vector<std::string>& names) {
    std::string text = zone + ".\t900\tin\tsoa\ta.example. b.example. 1 2 3 4 5\n";
    for (const std::string& name : names) {
        text += name + ".\t172800\tin\tns\tns1.example.net.\n";
    }
    return test::GzipText(text);
}

// Gives distinct names from a counter: Many("com", 3) is n0.com, n1.com, n2.com. They are not in
// byte order once the count passes ten, since n10.com sorts before n2.com.
std::vector<std::string> Many(const std::string& zone, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back("n" + std::to_string(i) + "." + zone);
    }
    return names;
}

// GoogleTest builds a new fixture for each test, so no token, stored day or server counter carries
// over from one test to another.
class ZoneFetchTest : public ::testing::Test {
protected:
    ZoneFetchTest() {
        State.WorkDir = Dir.Path().string();
        // Both service addresses lead to the fake server, and the account matches the one given to
        // Czds below. Tests that need a refused log-in change the settings afterwards.
        State.Settings.Set("czds_auth_url", Czds.AuthUrl(), SettingOrigin::File);
        State.Settings.Set("czds_links_url", Czds.LinksUrl(), SettingOrigin::File);
        State.Settings.Set("czds_username", "user@example.com", SettingOrigin::File);
        State.Settings.Set("czds_password", "secret", SettingOrigin::File);
    }

    // The clock is passed in, so the test decides which day a zone is stored under. With no zones
    // named, the approved ones are fetched; naming some limits the fetch to those.
    std::vector<ZoneFetchReport> Fetch(std::time_t now, CzdsResult& overall,
                                       std::vector<std::string> zones = {}) {
        ZoneFetchOptions options;
        options.Zones = std::move(zones);
        options.Now = now;
        return FetchZones(State, options, overall);
    }

    // Members are built in this order before the constructor body runs, which needs all three.
    // They are destroyed in reverse, so State goes before the server and the directory it points
    // to.
    TestWorkDir Dir;
    FakeCzds Czds{"user@example.com", "secret"};
    AppState State;
    const std::time_t Day1 = 1767225600; // 2026-01-01 00:00 UTC
    // Initialised from Day1, which must stay declared before it.
    const std::time_t Day2 = Day1 + 86400;
};

TEST_F(ZoneFetchTest, FetchesReducesAndKeepsTheTokenForTheNextFetch) {
    Czds.Approve("com", ZoneOf("com", {"b.com", "a.com"}));
    Czds.Approve("net", ZoneOf("net", {"x.net"}));
    CzdsResult overall;
    const auto reports = Fetch(Day1, overall, {"com"});
    ASSERT_EQ(overall.Status, CzdsStatus::Ok) << overall.Error;
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].Ok()) << reports[0].Download.Error << reports[0].Reduce.Error;
    EXPECT_EQ(reports[0].Day, "2026-01-01");
    EXPECT_EQ(reports[0].Reduce.Names, 2u);
    EXPECT_TRUE(std::filesystem::exists(ZoneFilePath(State.WorkDir, "com", "2026-01-01")));
    // net is approved too, but was not in the list of zones asked for.
    EXPECT_EQ(Czds.Downloads("net"), 0u);

    // The token file is the user's alone, and serves the next fetch: no second log-in.
    ASSERT_TRUE(std::filesystem::exists(Dir.Path() / "zones" / "czds-token"));
    // The mode is compared only where the platform reports one; elsewhere the check is skipped.
    if (const auto mode = test::PermissionBits(Dir.Path() / "zones" / "czds-token")) {
        EXPECT_EQ(*mode, 0600u);
    }
    // No zone list this time: com already has its set for the day and is left alone, while net is
    // downloaded for the first time.
    Fetch(Day1, overall);
    EXPECT_EQ(Czds.Authentications(), 1u);
    EXPECT_EQ(Czds.Downloads("com"), 1u) << "a day's zone is fetched once";
    EXPECT_EQ(Czds.Downloads("net"), 1u);
}

TEST_F(ZoneFetchTest, AnExpiredTokenIsRenewedOnceAndAWrongPasswordIsSaidPlainly) {
    Czds.Approve("com", ZoneOf("com", {"a.com"}));
    CzdsResult overall;
    Fetch(Day1, overall);
    Czds.ExpireTokens();
    // A new day forces a download, and with it the use of the expired token. The renewal brings
    // the log-ins to two, the first being that of Day1.
    Fetch(Day2, overall);
    EXPECT_EQ(overall.Status, CzdsStatus::Ok) << overall.Error;
    EXPECT_EQ(Czds.Authentications(), 2u);

    // Without this the cached token would still be accepted and the wrong password would not be
    // tried.
    Czds.ExpireTokens();
    State.Settings.Set("czds_password", "wrong", SettingOrigin::File);
    const auto reports = Fetch(Day2 + 86400, overall);
    EXPECT_EQ(overall.Status, CzdsStatus::Refused);
    EXPECT_EQ(overall.Error, "CZDS refused the account user@example.com");
    EXPECT_EQ(overall.Error.find("wrong"), std::string::npos) << "never the password";
    EXPECT_TRUE(reports.empty());

    State.Settings.Set("czds_username", "", SettingOrigin::File);
    Fetch(Day2, overall);
    EXPECT_EQ(overall.Status, CzdsStatus::NoAccount);
}

TEST_F(ZoneFetchTest, ACutDownloadResumesWhereItStoppedAndACorruptFileIsFetchedAgain) {
    const std::string bytes = ZoneOf("com", Many("com", 3000));
    Czds.Approve("com", bytes);
    // Half the compressed bytes arrive in the first fetch. The approved content stays the same
    // afterwards, so the second half fits the first.
    Czds.CutNextDownloadAt(bytes.size() / 2);
    CzdsResult overall;
    auto reports = Fetch(Day1, overall);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].Ok());
    EXPECT_NE(reports[0].Download.Error.find("resumed on the next fetch"), std::string::npos)
        << reports[0].Download.Error;

    reports = Fetch(Day1, overall);
    ASSERT_TRUE(reports[0].Ok()) << reports[0].Download.Error << reports[0].Reduce.Error;
    EXPECT_EQ(reports[0].Reduce.Names, 3000u);
    const auto ranges = Czds.Ranges();
    ASSERT_EQ(ranges.size(), 2u);
    // The first entry belongs to the cut download, the second to its continuation. For a file of
    // 1000 bytes the cut falls at 500 and the range reads "bytes=500-", open to the end.
    EXPECT_EQ(ranges[1], "bytes=" + std::to_string(bytes.size() / 2) + "-");

    // A file whose bytes were changed on the way fails its gzip check and is not kept.
    std::string broken = ZoneOf("com", Many("com", 100));
    // XOR with a non-zero value is sure to change the byte, whatever it was.
    broken[broken.size() / 2] = static_cast<char>(broken[broken.size() / 2] ^ 0x5a);
    Czds.Approve("com", broken);
    reports = Fetch(Day2, overall);
    EXPECT_EQ(reports[0].Reduce.Status, ZoneReduceStatus::Corrupt);
    EXPECT_FALSE(std::filesystem::exists(ZoneFilePath(State.WorkDir, "com", "2026-01-02")));
    // The failed day leaves no entry, and the good set of the day before stays in place.
    EXPECT_EQ(ZoneDays(State.WorkDir, "com"), std::vector<std::string>{"2026-01-01"});
}

TEST_F(ZoneFetchTest, OldDaysArePrunedAfterTheDaysKept) {
    State.Settings.Set("zones_keep_days", "2", SettingOrigin::File);
    CzdsResult overall;
    // Fetches 1 to 4 January in turn with a limit of two days. Pruning happens within the fetch
    // itself, so the two oldest days are gone without any further call.
    for (int day = 0; day < 4; ++day) {
        Czds.Approve("com", ZoneOf("com", Many("com", 10 + day)));
        Fetch(Day1 + day * 86400, overall);
    }
    EXPECT_EQ(ZoneDays(State.WorkDir, "com"),
              (std::vector<std::string>{"2026-01-03", "2026-01-04"}));
}

TEST_F(ZoneFetchTest, NamesThatLeftAndAreOnTheirWayOutGoIntoTheDailyLists) {
    CzdsResult overall;
    // Between the two days gone.com, lapsed.com and pending.com disappear, which makes Left 3.
    // kept.com stays, and new.com only comes in, so neither is looked up as a name that left.
    Czds.Approve("com", ZoneOf("com", {"kept.com", "gone.com", "lapsed.com", "pending.com"}));
    Fetch(Day1, overall);
    Czds.Approve("com", ZoneOf("com", {"kept.com", "new.com"}));
    Fetch(Day2, overall);

    ListCheckHooks hooks = SteadyClockHooks();
    // Routing and lookup are replaced, so the answers depend on the domain alone and no registry
    // is asked.
    hooks.Route = [](const std::string&) { return LookupRoute{}; };
    hooks.Lookup = [](const std::string& domain, const LookupRoute&) {
        LookupResult result;
        result.Facts.Answered = true;
        result.Facts.Created = "2010-01-01";
        result.Facts.LastChanged = "2026-01-01T00:00:00Z";
        if (domain == "lapsed.com") {
            result.Facts.States = {"redemptionPeriod"};
        } else if (domain == "pending.com") {
            result.Facts.States = {"pendingDelete"};
        } else {
            // Leaving the zone is not enough: gone.com counts among the three that left, but this
            // state keeps it out of Dropping.
            result.Facts.States = {"ok"}; // renewed late, or moved
        }
        return result;
    };
    const std::atomic<bool> cancel{false};
    const ZoneDroppingResult found = FindDroppingNames(State, "com", "", {}, hooks, cancel);
    ASSERT_EQ(found.Status, ZoneDroppingStatus::Ok) << found.Error;
    EXPECT_EQ(found.Day, "2026-01-02");
    EXPECT_EQ(found.Left, 3u);
    ASSERT_EQ(found.Dropping.size(), 2u);
    EXPECT_EQ(found.Dropping[0].Domain, "lapsed.com");
    // Redemption counts 35 days from the last change: 30 of redemption and 5 of pending delete, so
    // 1 January gives 5 February.
    EXPECT_EQ(found.Dropping[0].DropDay, "2026-02-05");
    EXPECT_EQ(found.Dropping[1].Domain, "pending.com");
    // Already in pending delete, so only the 5 days remain: 1 January gives 6 January.
    EXPECT_EQ(found.Dropping[1].DropDay, "2026-01-06");

    std::string error;
    ASSERT_TRUE(WriteDroppingLists(State, found.Dropping, error)) << error;
    // A second write for the same day adds to the list and does not replace it. The file then
    // holds both names in sorted order, and the list of 5 February is untouched.
    ASSERT_TRUE(WriteDroppingLists(State, {{"other.com", "删除期", "2026-01-06"}}, error));
    EXPECT_EQ(Dir.Read("domain/beian_2026-01-06.txt"), "other.com\r\npending.com\r\n");
    EXPECT_EQ(Dir.Read("domain/beian_2026-02-05.txt"), "lapsed.com\r\n");

    // The batch page's daily list of that day loads them, with no list server asked.
    State.Settings.Set("deleted_list_source", "zones", SettingOrigin::File);
    // A stray request to a list server would reach the fake server and not leave the machine.
    State.Settings.Set("deleted_list_server", Czds.LinksUrl(), SettingOrigin::File);
    ASSERT_TRUE(DeletedListDownload(State, "2026-01-06"));
    EXPECT_EQ(State.AllDomains.size(), 2u);
    // No name drops on 7 January, so no list was written for that day and the load reports
    // failure.
    EXPECT_FALSE(DeletedListDownload(State, "2026-01-07"));

    // net was not fetched in this test, so there are no stored days to compare.
    const ZoneDroppingResult none = FindDroppingNames(State, "net", "", {}, hooks, cancel);
    EXPECT_EQ(none.Status, ZoneDroppingStatus::NoDays);
}

} // namespace
