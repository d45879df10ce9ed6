// The order journal through the command line: what snipe and batch leave in it, what a rerun
// leaves out, the orders in flight a run waits for, the budget, and orders resolve and mark.
#include "support/CliRunner.h"
#include "support/FakeRegistrar.h"
#include "support/FakeWhoisServer.h"
#include "support/ProgramDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <random>
#include <set>
#include <sstream>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

// Runs orders --json, with any extra filter arguments appended, and parses one JSON object per
// output line, keeping the listing's order, newest first. An empty journal prints no line and
// gives an empty vector. A line that is not JSON makes the parser throw, which fails the calling
// test.
std::vector<nlohmann::json> Orders(const std::vector<std::string>& filter = {}) {
    std::vector<std::string> args = {"orders", "--json"};
    args.insert(args.end(), filter.begin(), filter.end());
    const auto result = RunCli(args);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    std::vector<nlohmann::json> rows;
    std::istringstream lines(result.Out);
    for (std::string line; std::getline(lines, line);) {
        rows.push_back(nlohmann::json::parse(line));
    }
    return rows;
}

// domain -> its orders' states, oldest first.
std::map<std::string, std::vector<std::string>> StatesByDomain() {
    std::map<std::string, std::vector<std::string>> states;
    const auto rows = Orders();
    // The listing is newest first, so walking it backwards appends each domain's states in the
    // order its orders were made.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        states[(*row)["domain"]].push_back((*row)["state"]);
    }
    return states;
}

// domain -> the resolution of its orders ("" while none).
std::map<std::string, std::string> Resolutions() {
    std::map<std::string, std::string> resolutions;
    for (const auto& row : Orders()) {
        // A later row overwrites an earlier one, so a domain with several orders would show the
        // resolution of its oldest. The tests call this while each domain has a single order.
        resolutions[row["domain"]] = row["resolution"];
    }
    return resolutions;
}

// Takes everything after "d=", so the domain has to be the last parameter of the interface's URL:
// "/?d=won.com" gives "won.com".
std::string DomainOf(const RecordedRequest& request) {
    return request.Target.substr(request.Target.find("d=") + 2);
}

// Every request the registrar has received so far, over all runs of the test, as domains. Sorting
// makes the result independent of the order in which requests arrive, and duplicates stay, since
// they show that a domain was ordered again.
std::vector<std::string> Targets(const FakeRegistrar& registrar) {
    std::vector<std::string> targets;
    for (const auto& request : registrar.Requests()) {
        targets.push_back(DomainOf(request));
    }
    std::sort(targets.begin(), targets.end());
    return targets;
}

// Each domain answered by its name: won.com "OK", lost.com "ERR", queue.com "WAIT" (the pending
// rule of VerdictsInterface), odd.com neither; any other one a reset after the request.
FakeReply ReplyByName(const RecordedRequest& request, size_t) {
    const std::string domain = DomainOf(request);
    // odd.com's text matches none of the three rules, which is a different outcome from a reset:
    // there the request arrived but no reply came back, so the order may have gone through and the
    // journal has to call it ambiguous.
    return domain == "won.com"     ? FakeReply::Text("OK")
           : domain == "lost.com"  ? FakeReply::Text("ERR")
           : domain == "queue.com" ? FakeReply::Text("WAIT")
           : domain == "odd.com"   ? FakeReply::Text("???")
                                   : FakeReply::Reset();
}

// Adds the third rule to the usual success and failure ones. Without it "WAIT" would match neither
// and could not be journalled as queued.
ApiInfo VerdictsInterface(const FakeRegistrar& registrar) {
    ApiInfo api = RegistrarInterface(registrar, "one", "OK", "ERR");
    api.Options.Pending = {RuleKind::Marker, "WAIT"};
    return api;
}

} // namespace

TEST(OrdersCommand, ARerunLeavesOutWhatMayHaveBeenBoughtAndAgainOrdersTheUnclearOnes) {
    FakeRegistrar registrar;
    registrar.SetScript(ReplyByName);
    const ApiInfo api = VerdictsInterface(registrar);
    ProgramDir dir({api});
    const std::string list = "won.com\nlost.com\nqueue.com\ncut.com";
    // The first run sends four orders, one for each way an order can end here, and the reruns
    // below are judged by the states they leave. Interval 0 keeps the run from pacing its
    // launches.
    ASSERT_EQ(RunCli({"batch", list, "--interval", "0"}).ExitCode, 0);
    EXPECT_EQ(StatesByDomain(),
              (std::map<std::string, std::vector<std::string>>{{"won.com", {"success"}},
                                                               {"lost.com", {"failure"}},
                                                               {"queue.com", {"queued"}},
                                                               {"cut.com", {"ambiguous"}}}));

    const auto rerun = RunCli({"batch", list, "--interval", "0"});
    EXPECT_EQ(rerun.ExitCode, 0) << rerun.Err;
    EXPECT_EQ(rerun.Err,
              "regsniper-cli: skipped: won.com已注册成功，不再下单\n"
              "regsniper-cli: skipped: queue.com有结果未知或处理中的订单，查明前不再下单\n"
              "regsniper-cli: skipped: cut.com有结果未知或处理中的订单，查明前不再下单\n");
    // The registrar's record spans both runs: four orders from the first and one more for
    // lost.com, five in all. A known failure is the one outcome that a plain rerun may order
    // again.
    EXPECT_EQ(Targets(registrar),
              (std::vector<std::string>{"cut.com", "lost.com", "lost.com", "queue.com", "won.com"}))
        << "only the failed order went again";

    const auto again = RunCli({"batch", list, "--interval", "0", "--again"});
    EXPECT_EQ(again.Err, "regsniper-cli: skipped: won.com已注册成功，不再下单\n")
        << "--again never buys a bought domain twice";
    // With --again the queued and the ambiguous order go out too, beside the failed one: 5 + 3 = 8
    // requests.
    EXPECT_EQ(Targets(registrar).size(), 8u);

    // A snipe reads the same journal as a batch, so a domain bought by one is refused by the
    // other. The attempt limit keeps the run short should it order after all, and the count below
    // would then be 9.
    const auto snipe = RunCli({"snipe", "--domain", "won.com", "--max-attempts", "1"});
    EXPECT_EQ(snipe.ExitCode, 0) << "as after a success";
    EXPECT_EQ(snipe.Err, "regsniper-cli: skipped: won.com已注册成功，不再下单\n");
    EXPECT_EQ(Targets(registrar).size(), 8u);
}

// Each attempt's JSON line says what the journal wrote for its order, whatever became of it.
TEST(OrdersCommand, EachAttemptsJsonLineCarriesItsOrdersOutcome) {
    FakeRegistrar registrar;
    registrar.SetScript(ReplyByName);
    const ApiInfo api = VerdictsInterface(registrar);
    ApiInfo down = api; // nothing listens there: nothing can have been sent
    down.InterFaceName = "down";
    // A refused connection proves that the request never left, so this order can be journalled as
    // not_sent, while a reset after sending has to stay ambiguous.
    down.CommonUrl = "http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()) + "/?d=$DOMAIN$";
    std::set<std::string> seen;
    for (const auto& [interfaces, list] : std::vector<std::pair<std::vector<ApiInfo>, std::string>>{
             {{api}, "won.com\nlost.com\nqueue.com\nodd.com\ncut.com"}, {{down}, "refused.com"}}) {
        // Each round has a program folder of its own, so the journal holds this run's orders alone
        // and can be compared whole with the run's output.
        ProgramDir dir(interfaces);
        const auto result = RunCli({"batch", list, "--interval", "0", "--json"});
        ASSERT_EQ(result.ExitCode, 0) << result.Err;
        std::map<std::string, std::vector<std::string>> outcomes;
        std::istringstream lines(result.Out);
        for (std::string line; std::getline(lines, line);) {
            const auto event = nlohmann::json::parse(line);
            // The stream carries other events as well; an order's outcome is read from
            // attempt_finished.
            if (event["event"] == "attempt_finished") {
                outcomes[event["domain"]].push_back(event["outcome"]);
                seen.insert(event["outcome"].get<std::string>());
            }
        }
        EXPECT_EQ(outcomes, StatesByDomain());
    }
    // Comparing output with journal would also pass if both lacked an outcome, so this checks that
    // the two rounds really produced all six.
    EXPECT_EQ(seen, (std::set<std::string>{"success", "failure", "queued", "unknown", "ambiguous",
                                           "not_sent"}));
}

TEST(OrdersCommand, ASnipeEndsOnlyOnceTheOrdersInFlightAtItsSuccessHaveTheirOutcome) {
    FakeRegistrar registrar;
    // The first two orders (numbered from 0) are answered after the third one's success.
    registrar.SetScript([](const RecordedRequest&, size_t n) {
        // Orders leave at about 0, 1000 and 2000 ms. The third is answered at once, near 2000 ms,
        // while the first (0 + 2500) and the second (1000 + 1500) are both due near 2500 ms. At
        // the success two orders are therefore still in flight for about half a second.
        return n == 2 ? FakeReply::Text("OK")
                      : FakeReply::Text("ERR").WithDelay(n == 0 ? 2500ms : 1500ms);
    });
    ProgramDir dir({RegistrarInterface(registrar, "one", "OK", "ERR")});
    const auto result = RunCli({"snipe", "--domain", "catch.com", "--interval", "1000"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    // No fourth order follows at 3000 ms: the success stops the launching while the run still
    // waits for the earlier replies.
    EXPECT_EQ(registrar.RequestCount(), 3u);
    const auto rows = Orders();
    ASSERT_EQ(rows.size(), 3u);
    std::multiset<std::string> states;
    for (const auto& row : rows) {
        states.insert(row["state"].get<std::string>());
        EXPECT_EQ(row["engine"], "snipe");
    }
    // The two failures could not be in the journal if the snipe had exited at its success, because
    // their replies come later. A multiset keeps both of them and ignores the order of the rows.
    EXPECT_EQ(states, (std::multiset<std::string>{"failure", "failure", "success"}));
}

TEST(OrdersCommand, TheBudgetLetsAnOrderGoOnlyWhenItsPriceStillFits) {
    const struct {
        const char* Budget; // empty: none
        const char* Price;  // empty: not known
        size_t Sent;
    } cases[] = {
        {"", "10", 5},     {"30", "10", 3}, {"29.9999", "10", 2}, {"10", "10", 1},
        {"9.99", "10", 0}, {"0.01", "", 5}, {"25", "12.5", 2},    {"24.9999", "12.5", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("budget ") + c.Budget + ", price " + c.Price);
        FakeRegistrar registrar;
        registrar.SetReply(FakeReply::Text("OK"));
        ApiInfo api = RegistrarInterface(registrar, "one", "OK", "ERR");
        api.Options.Price = c.Price;
        ProgramDir dir({api});
        std::vector<std::string> args = {"batch", "a.com\nb.com\nc.com\nd.com\ne.com", "--interval",
                                         "0"};
        // No budget means leaving the option out, not passing it an empty value.
        if (*c.Budget != '\0') {
            args.insert(args.end(), {"--budget", c.Budget});
        }
        const auto result = RunCli(args);
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(registrar.RequestCount(), c.Sent);
        // Five domains are listed, so fewer than five requests means the budget held something
        // back, and the message has to appear in exactly those cases. Running out is not an error:
        // the exit code stays 0.
        EXPECT_EQ(result.Err.find("预算已用完") != std::string::npos, c.Sent < 5) << result.Err;
    }
    ProgramDir dir(kNoInterfaces);
    // Zero and negative amounts are usage errors, unlike 9.99 above, which is accepted although it
    // buys nothing.
    EXPECT_EQ(RunCli({"batch", "a.com", "--budget", "-1"}).ExitCode, 2);
    EXPECT_EQ(RunCli({"batch", "a.com", "--budget", "0"}).ExitCode, 2);
}

TEST(OrdersCommand, ResolveLooksEachUnclearDomainUpAndMarkSettlesOneByHand) {
    FakeRegistrar registrar;
    // Every order is cut off after its request, so all five domains start out ambiguous and need
    // resolving.
    registrar.SetReply(FakeReply::Reset());
    ApiInfo api = RegistrarInterface(registrar, "one", "OK", "ERR");
    api.Options.RegistrarName = "Example Registrar";
    ProgramDir dir({api});
    ASSERT_EQ(
        RunCli({"batch", "won.com\nlost.com\nfree.com\nquiet.com\nhand.com", "--interval", "0"})
            .ExitCode,
        0);
    // Closed without a word for every query beyond the three answers.
    FakeWhoisServer whois(FakeWhoisServer::Close());
    // The server hands out its answers in the order pushed, so they have to follow the order of
    // the domains given to resolve below. The registrar's name is matched despite its capitals and
    // the added ", INC.".
    whois.Push(
        FakeWhoisServer::Reply("Domain Name: WON.COM\r\nRegistrar: EXAMPLE REGISTRAR, INC.\r\n"
                               "Creation Date: 2027-01-04T00:00:00Z\r\n"));
    whois.Push(FakeWhoisServer::Reply("Domain Name: LOST.COM\r\nRegistrar: Other Names LLC\r\n"
                                      "Creation Date: 2027-01-04T00:00:00Z\r\n"));
    whois.Push(FakeWhoisServer::Reply("No match for \"FREE.COM\"\r\n"));
    // hand.com is left out here, so that its order is still open to being marked by hand further
    // down.
    const auto resolved =
        RunCli({"--set", "whois_server=127.0.0.1", "--set",
                "whois_port=" + std::to_string(whois.Port()), "--set", "lookup_source=whois",
                "orders", "resolve", "won.com", "lost.com", "free.com", "quiet.com"});
    ASSERT_EQ(resolved.ExitCode, 0) << resolved.Err;
    std::map<std::string, std::string> words;
    std::istringstream lines(resolved.Out);
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        // Takes the second tab-separated field: in "won.com\twon\t..." the tabs are at 7 and 11,
        // and 11 - 7 - 1 = 3 characters give "won". Without a second tab the rest of the line is
        // taken.
        words[line.substr(0, tab)] = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
    }
    // Registered at our registrar means won, registered at another one lost, and not registered at
    // all means the domain can be ordered again. No answer settles nothing.
    EXPECT_EQ(words, (std::map<std::string, std::string>{{"won.com", "won"},
                                                         {"lost.com", "lost"},
                                                         {"free.com", "retry"},
                                                         {"quiet.com", "unresolved"}}))
        << resolved.Out;

    EXPECT_EQ(RunCli({"orders", "mark", "hand.com", "lost"}).ExitCode, 0);
    EXPECT_EQ(RunCli({"orders", "mark", "hand.com", "won"}).ExitCode, 1) << "resolved already";
    EXPECT_EQ(RunCli({"orders", "mark", "hand.com", "maybe"}).ExitCode, 2);
    // hand.com still reads lost: neither the refused second mark nor the invalid word changed it.
    EXPECT_EQ(Resolutions(), (std::map<std::string, std::string>{{"won.com", "won"},
                                                                 {"lost.com", "lost"},
                                                                 {"free.com", "retry"},
                                                                 {"quiet.com", ""},
                                                                 {"hand.com", "lost"}}));
    // Free again: the next batch orders it; bought: never again; unclear: not yet.
    RunCli({"batch", "won.com\nfree.com\nquiet.com", "--interval", "0"});
    const std::vector<std::string> targets = Targets(registrar);
    EXPECT_EQ(std::count(targets.begin(), targets.end(), "free.com"), 2);
    EXPECT_EQ(std::count(targets.begin(), targets.end(), "won.com"), 1);
    // The registrar still resets every request, so a second order for quiet.com would have left a
    // second ambiguous row.
    EXPECT_EQ(Orders({"--state", "ambiguous", "--domain", "quiet.com"}).size(), 1u);
}

// The same resolutions through RDAP, the registry's answer read from its status and registrar.
TEST(OrdersCommand, ResolveReadsRdapAnswersToo) {
    FakeRegistrar registrar;
    registrar.SetReply(FakeReply::Reset());
    ApiInfo api = RegistrarInterface(registrar, "one", "OK", "ERR");
    api.Options.RegistrarName = "Example Registrar";
    ProgramDir dir({api});
    const std::string list = "won.com\nlost.com\nfree.com\nbusy.com\nbroken.com";
    ASSERT_EQ(RunCli({"batch", list, "--interval", "0"}).ExitCode, 0);

    FakeRegistrar rdap(FakeRegistrar::Tls::Trusted);
    rdap.SetScript([](const RecordedRequest& request, size_t) {
        // Builds the registry's answer for a registered domain. The registrar's name is the "fn"
        // entry in the vCard of the entity whose role is registrar.
        const auto heldBy = [](const std::string& registrar) {
            return FakeReply::Text(
                R"({"objectClassName": "domain", "status": ["active"], "entities": [)"
                R"({"roles": ["registrar"], "vcardArray": ["vcard", [["version", {}, "text",)"
                R"( "4.0"], ["fn", {}, "text", ")" +
                registrar + R"("]]]}]})");
        };
        const std::string& target = request.Target;
        // 404 is a definite answer, that the domain is not registered. 429 and 500 say nothing
        // about the domain, so busy.com and broken.com have to stay unresolved.
        return target.ends_with("/won.com")    ? heldBy("Example Registrar, Inc.")
               : target.ends_with("/lost.com") ? heldBy("Other Names LLC")
               : target.ends_with("/free.com") ? FakeReply::Text("{}").WithStatus(404)
               : target.ends_with("/busy.com") ? FakeReply::Text("").WithStatus(429)
                                               : FakeReply::Text("oops").WithStatus(500);
    });
    // This file tells the program which RDAP server is responsible for com, and so sends the
    // lookups to the fake one. It has to be in place before resolve runs.
    dir.Write("rdap_dns.json", R"({"services": [[["com"], [")" + rdap.Url("/rdap/") + R"("]]]})");
    // With no domains named, resolve takes every unclear order in the journal. The fake server
    // speaks TLS, so the program is given the test's own CA file to accept its certificate.
    const auto resolved = RunCli(
        {"--set", "lookup_source=rdap", "--set", "ca_file=" + TestCaFile(), "orders", "resolve"});
    ASSERT_EQ(resolved.ExitCode, 0) << resolved.Err;
    EXPECT_EQ(rdap.RequestCount(), 5u) << "every unclear domain asked once";
    EXPECT_EQ(Resolutions(), (std::map<std::string, std::string>{{"won.com", "won"},
                                                                 {"lost.com", "lost"},
                                                                 {"free.com", "retry"},
                                                                 {"busy.com", ""},
                                                                 {"broken.com", ""}}))
        << resolved.Out;
}

// A batch killed at random moments, again and again, against a registrar that never answers:
// every order that reached the registrar is in the journal, ambiguous once its process is gone,
// and no run after it orders that domain again.
TEST(OrdersCommand, KilledBatchesNeverOrderASentDomainTwice) {
    FakeRegistrar registrar;
    registrar.SetReply(FakeReply::Hang());
    ProgramDir dir({RegistrarInterface(registrar, "one", "OK", "ERR")});
    std::string list;
    // The list has to outlast all the kills: once every domain is in the journal, a run would skip
    // them all and end by itself, failing the check for -1. 600 domains leave 12 for each of the
    // 50 runs.
    for (int i = 0; i < 600; ++i) {
        list += "d" + std::to_string(i) + ".com\n";
    }
    constexpr int kKills = 50;
    // The fixed seed repeats the same series of kill moments on every run of the test, though what
    // the program has reached at each moment still varies.
    std::mt19937 random(20270104);
    std::uniform_int_distribution<int> moment(50, 500);
    for (int kill = 0; kill < kKills; ++kill) {
        // The time limit is what kills the batch, somewhere from 50 to 500 ms after its start, so
        // some kills may fall into the start-up and others among the orders.
        const auto result =
            RunCli({"batch", list, "--interval", "0"}, std::chrono::milliseconds(moment(random)));
        ASSERT_EQ(result.ExitCode, -1) << "killed before it ended: " << result.Err;
    }
    // Read after the last kill, when no batch is left running, so the orders of the final run have
    // to show as ambiguous too.
    const auto states = StatesByDomain();
    const auto targets = Targets(registrar);
    std::map<std::string, int> sent;
    for (const std::string& domain : targets) {
        ++sent[domain];
    }
    int ambiguous = 0;
    // From the registrar's side: whatever was sent has to have its row, which holds only if the
    // row is written before the request goes out.
    for (const auto& [domain, times] : sent) {
        EXPECT_EQ(times, 1) << domain << " was ordered again";
        const auto found = states.find(domain);
        ASSERT_NE(found, states.end()) << domain << " was sent without its row";
        EXPECT_EQ(found->second, std::vector<std::string>{"ambiguous"}) << domain;
        ambiguous += found->second == std::vector<std::string>{"ambiguous"};
    }
    // From the journal's side: a kill between writing the row and sending leaves a row without a
    // request, which the loop above does not visit. Such a row may not stay open either.
    for (const auto& [domain, domainStates] : states) {
        for (const std::string& state : domainStates) {
            EXPECT_NE(state, "open") << domain;
        }
    }
    std::printf("%d kills: %zu orders sent, %d ambiguous, %zu rows\n", kKills, targets.size(),
                ambiguous, Orders().size());
    // How many orders go out before each kill depends on how fast the program starts (a loaded
    // machine, a sanitizer): only that some did is certain.
    EXPECT_GT(targets.size(), 0u) << "the kills came while orders went out";
}
