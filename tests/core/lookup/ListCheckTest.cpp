// The list check on an injected clock: the pace per server, the pause after a rate limit, the
// cancel; and what a check writes into a list row.
#include "core/lookup/ListCheck.h"
#include "core/app/AppState.h"
#include "core/runtime/ThreadRegistry.h"
#include "support/FakeWhoisServer.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

using namespace regsniper;
using namespace std::chrono_literals;

namespace {

using Clock = ListCheckHooks::Clock;

// A clock that moves only when someone sleeps, and a look-up that records when each server was
// asked and answers by script. Each server's worker asks at the time it last read or slept to:
// on a real clock its query leaves right then, while here another worker's sleep could move the
// shared clock in between.
class FakeNetwork {
public:
    // The script a test may replace. Its second argument is the attempt number for that domain,
    // starting at 1. Lookup calls it while holding mutex_, so a script that called Asked() or
    // Elapsed() would deadlock.
    std::function<LookupFacts(const std::string&, int)> Answer = [](const std::string&, int) {
        LookupFacts facts;
        facts.Answered = true;
        facts.Registrar = "R";
        return facts;
    };

    // The hooks capture this, so the FakeNetwork has to outlive the run that uses them. Each test
    // keeps it as a local declared before the call to RunListCheck.
    ListCheckHooks Hooks() {
        ListCheckHooks hooks;
        // The server is whatever follows the first dot, so "n0.cn" goes to "cn" and "n1.com" to
        // "com". A name without a dot would be its own server, since npos + 1 wraps to 0 and
        // substr returns the whole text.
        hooks.Route = [](const std::string& domain) {
            return LookupRoute{false, {}, domain.substr(domain.find('.') + 1)};
        };
        hooks.Lookup = [this](const std::string& domain, const LookupRoute& route) {
            std::lock_guard lock(mutex_);
            // Records the asking thread's own last reading rather than now_. Another worker may
            // have slept in between and pushed now_ ahead, which would make the gaps measured here
            // wrong. A thread that has not read the clock yet counts as time zero, where now_ also
            // starts.
            asked_[route.Server].push_back(seen_[std::this_thread::get_id()]);
            LookupResult result;
            // The map starts a new domain at 0, so the increment hands the script 1 on the first
            // query and 2 on the first repeat.
            result.Facts = Answer(domain, ++attempts_[domain]);
            return result;
        };
        hooks.Now = [this] {
            std::lock_guard lock(mutex_);
            // Stores the reading for this thread and returns it, so that the next Lookup on the
            // same thread is stamped with it.
            return seen_[std::this_thread::get_id()] = now_;
        };
        hooks.SleepUntil = [this](Clock::time_point moment, const std::atomic<bool>& cancel) {
            std::lock_guard lock(mutex_);
            // Two workers sleep on one clock. The max keeps a short sleep from turning it back
            // after the other worker has slept further; the sleeper then wakes later than it
            // asked, which can only widen its gap.
            now_ = std::max(now_, moment);
            seen_[std::this_thread::get_id()] = now_;
            // False tells the caller that the check was cancelled, true that the moment was
            // reached.
            return !cancel;
        };
        return hooks;
    }
    // Returns a copy taken under the lock, so a test can index the result freely, even with
    // operator[], without touching the live record.
    std::map<std::string, std::vector<Clock::time_point>> Asked() {
        std::lock_guard lock(mutex_);
        return asked_;
    }
    Clock::duration Elapsed() {
        std::lock_guard lock(mutex_);
        return now_ - Clock::time_point{};
    }

private:
    // Guards all the members below, because the hooks run on the threads of several workers.
    std::mutex mutex_;
    Clock::time_point now_{};
    // The time each thread last read or slept to; Now and SleepUntil write it and Lookup reads it.
    std::map<std::thread::id, Clock::time_point> seen_;
    std::map<std::string, std::vector<Clock::time_point>> asked_;
    std::map<std::string, int> attempts_;
};

// Alternates two servers: even numbers end in .cn and odd ones in .com. Names(3) gives n0.cn,
// n1.com and n2.cn, so "cn" gets two names and "com" one.
std::vector<std::string> Names(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back("n" + std::to_string(i) + (i % 2 ? ".com" : ".cn"));
    }
    return names;
}

TEST(RunListCheck, AsksEachServerAtMostAtTheRate) {
    FakeNetwork network;
    const std::vector<std::string> domains = Names(10);
    std::atomic<bool> cancel{false};
    std::vector<size_t> reported;
    ASSERT_TRUE(RunListCheck(domains, {.RatePerServer = 2}, network.Hooks(), cancel,
                             [&](size_t index, const LookupResult& result) {
                                 // No lock is taken here, so the test counts on the reports coming
                                 // one at a time even though two servers are being asked.
                                 reported.push_back(index);
                                 EXPECT_EQ(StatusWord(result.Facts), "已注册");
                             }));
    // The two servers' reports may interleave in any order. Sorting leaves the point that matters:
    // each index is reported exactly once.
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    const auto asked = network.Asked();
    // Ten alternating names make two servers with five queries each. The sizes are asserted first,
    // so the gap loop below cannot pass on missing queries.
    ASSERT_EQ(asked.size(), 2u);
    for (const auto& [server, times] : asked) {
        ASSERT_EQ(times.size(), 5u) << server;
        for (size_t i = 1; i < times.size(); ++i) {
            // A rate of 2 per second means at least 1000 / 2 = 500 ms between neighbouring queries
            // to one server. Queries to different servers are not compared.
            EXPECT_GE(times[i] - times[i - 1], 500ms) << server << " query " << i;
        }
    }
}

TEST(RunListCheck, ARateLimitPausesThatServerAndAsksAgain) {
    FakeNetwork network;
    network.Answer = [](const std::string& domain, int attempt) {
        LookupFacts facts;
        facts.Answered = true;
        // Only the first query for n0.cn is refused. The repeat and the other names are answered
        // as free, so a retry that works ends with the same word as the rest.
        facts.RateLimited = domain == "n0.cn" && attempt == 1;
        facts.Available = !facts.RateLimited;
        return facts;
    };
    std::atomic<bool> cancel{false};
    std::map<size_t, std::string> words;
    RunListCheck(Names(3), {.RatePerServer = 1, .Backoff = 30s}, network.Hooks(), cancel,
                 [&](size_t index, const LookupResult& r) { words[index] = StatusWord(r.Facts); });
    // The refused first try leaves no trace: index 0 ends with the word for a free name, not the
    // one for a rate limit.
    EXPECT_EQ(words, (std::map<size_t, std::string>{{0, "可注册"}, {1, "可注册"}, {2, "可注册"}}));
    const auto cn = network.Asked()["cn"];
    ASSERT_EQ(cn.size(), 3u) << "n0 twice, then n2";
    // The repeat of n0.cn waits out the whole Backoff, not just the 1 s pace.
    EXPECT_GE(cn[1] - cn[0], 30s);
    // After the pause the normal pace holds again, so n2.cn follows at least 1 s after the second
    // query for n0.cn.
    EXPECT_GE(cn[2] - cn[1], 1s);
    EXPECT_EQ(network.Asked()["com"].size(), 1u) << "the other server was asked once";
}

// Attempts counts all queries for a domain, the first included: with 3, the server is asked three
// times in total, not once plus three repeats.
TEST(RunListCheck, AServerThatKeepsLimitingGivesUpOnTheDomain) {
    FakeNetwork network;
    network.Answer = [](const std::string&, int) {
        LookupFacts facts;
        facts.Answered = facts.RateLimited = true;
        return facts;
    };
    std::atomic<bool> cancel{false};
    std::vector<std::string> words;
    RunListCheck({"a.cn"}, {.RatePerServer = 1, .Backoff = 10s, .Attempts = 3}, network.Hooks(),
                 cancel,
                 [&](size_t, const LookupResult& r) { words.push_back(StatusWord(r.Facts)); });
    // A single entry shows that the refusals along the way are not reported. The caller hears
    // once, when the attempts are used up, with the word for a limited query.
    EXPECT_EQ(words, std::vector<std::string>{"查询受限"});
    EXPECT_EQ(network.Asked()["cn"].size(), 3u);
}

TEST(RunListCheck, CancelStopsEveryWorker) {
    FakeNetwork network;
    std::atomic<bool> cancel{false};
    size_t count = 0;
    network.Answer = [&](const std::string&, int) {
        LookupFacts facts;
        facts.Answered = true;
        return facts;
    };
    RunListCheck(Names(100), {.RatePerServer = 1}, network.Hooks(), cancel,
                 [&](size_t, const LookupResult&) {
                     // Cancelling from inside the report makes the moment exact: the tenth result
                     // is already counted when the flag goes up.
                     if (++count == 10) {
                         cancel = true;
                     }
                 });
    EXPECT_GE(count, 10u);
    // The worker that reported the tenth result stops, while the other one may already have a
    // query under way and report it, which makes 11 at most.
    EXPECT_LE(count, 11u) << "each worker ends at its next step";
}

TEST(RunListCheck, CancelWakesARealSleep) {
    // Keeps the real clock and the real sleep and replaces only the route and the look-up, because
    // the waking of a sleeping thread is what is tested. The route sends all names to one server,
    // so the second name has to wait.
    ListCheckHooks hooks = SteadyClockHooks();
    hooks.Route = [](const std::string&) { return LookupRoute{false, {}, "s"}; };
    hooks.Lookup = [](const std::string&, const LookupRoute&) { return LookupResult{}; };
    std::atomic<bool> cancel{false};
    std::thread canceller([&] {
        std::this_thread::sleep_for(100ms);
        // The flag is set before the wake-up. A sleeper woken first would still read false and
        // have no reason to stop.
        cancel = true;
        Threads().WakeAll();
    });
    size_t count = 0;
    const auto start = Clock::now();
    // At 0.1 queries per second the second name is due 10 s after the first. The cancel comes
    // after about 100 ms, so the run can end within 5 s only if the sleep is cut short.
    RunListCheck({"a.x", "b.x", "c.x"}, {.RatePerServer = 0.1}, hooks, cancel,
                 [&](size_t, const LookupResult&) { ++count; });
    // The thread refers to the local cancel flag, and destroying a thread that is still joinable
    // would end the program.
    canceller.join();
    EXPECT_LT(Clock::now() - start, 5s);
    // The first name is asked without waiting; the other two are dropped, not reported as
    // failures.
    EXPECT_EQ(count, 1u);
}

// The real hooks and options on a bare state (no program object): its settings say whom to ask,
// on which port, and at what rate.
TEST(RunListCheck, TheDefaultHooksAskAsTheStatesSettingsSay) {
    using regsniper::test::FakeWhoisServer;
    FakeWhoisServer server;
    // Three replies serve four list entries, as "domain" is turned down before a query goes out.
    // The replies are matched by order: free.cn, the Chinese name, then taken.cn.
    server.Push(FakeWhoisServer::Reply("No match for \"FREE.CN\".\r\n"));
    server.Push(FakeWhoisServer::Reply("Registrar: I\r\n"));
    server.Push(FakeWhoisServer::Reply("Registrar: R\r\nCreation Date: 2001-02-03\r\n"));
    AppState state;
    state.Settings.Set("whois_server", "127.0.0.1");
    state.Settings.Set("whois_port", std::to_string(server.Port()));
    // Fifty per second spaces the queries 20 ms apart, so the test stays quick on the real clock.
    state.Settings.Set("lookup_rate_per_server", "50");
    const ListCheckOptions options = ConfiguredListCheckOptions(state);
    EXPECT_EQ(options.RatePerServer, 50);
    std::atomic<bool> cancel{false};
    std::map<size_t, LookupResult> results;
    ASSERT_TRUE(
        // A list's header line is no domain; an internationalised name is asked in ASCII.
        RunListCheck({"domain", "free.cn", "中文.cn", "taken.cn"}, options,
                     DefaultListCheckHooks(state, ConfiguredLookupSource(state)), cancel,
                     [&](size_t index, const LookupResult& result) { results[index] = result; }));
    // The entry that was never sent still gets a result, so the indexes keep matching the rows of
    // the list.
    ASSERT_EQ(results.size(), 4u);
    EXPECT_FALSE(results[0].Facts.Answered);
    EXPECT_EQ(results[0].Facts.Error, "域名domain格式不正确");
    EXPECT_EQ(results[1].Source, "whois") << "the shipped bootstrap knows no .cn RDAP service";
    EXPECT_TRUE(results[1].Facts.Available);
    EXPECT_EQ(results[2].Facts.Registrar, "I");
    EXPECT_EQ(results[3].Facts.Registrar, "R");
    // The exact queries prove three things: the header line did not reach the server, the Chinese
    // name went out in its ASCII form, and each query ends with a carriage return and line feed.
    EXPECT_EQ(server.Queries(),
              (std::vector<std::string>{"free.cn\r\n", "xn--fiq228c.cn\r\n", "taken.cn\r\n"}));
}

TEST(ApplyListCheckResult, FillsTheRegistrationColumn) {
    struct Case {
        const char* Name;
        LookupFacts Facts;
        std::string RegStatus, Status;
    };
    // silent is left as constructed, with Answered false, and stands for a server that did not
    // reply.
    LookupFacts free, registered, bare, limited, silent, deleting;
    free.Answered = free.Available = true;
    registered.Answered = true;
    registered.Registrar = "Registrar Inc.";
    bare.Answered = true;
    limited.Answered = limited.RateLimited = true;
    deleting.Answered = true;
    // A state but no registrar: the registration column then has to fall back on the word for the
    // state.
    deleting.States = {"pendingDelete"};
    // RegStatus and Status part ways in two rows. A bare answer puts "registered" in the column
    // though the facts alone give no status word, and a failed query is noted in the column while
    // Status keeps its old value.
    const std::vector<Case> cases = {
        {"free: empty, as the filter wants", free, "", "可注册"},
        {"registrar known", registered, "Registrar Inc.", "已注册"},
        {"registered, nothing published", bare, "已注册", ""},
        {"state without registrar", deleting, "删除期", "删除期"},
        {"rate limit", limited, "查询受限", "查询受限"},
        {"no answer", silent, "查询失败", "old"},
    };
    for (const auto& c : cases) {
        // Status starts as "old" so that a row which must leave it alone can be told from one that
        // writes an empty word.
        DomainInfo record{.Domain = "x.com", .RegStatus = "", .Status = "old"};
        ApplyListCheckResult(c.Facts, record);
        EXPECT_EQ(record.RegStatus, c.RegStatus) << c.Name;
        EXPECT_EQ(record.Status, c.Status) << c.Name;
    }
}

} // namespace
