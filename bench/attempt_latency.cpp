// Time per registration attempt against the fake registrar on 127.0.0.1, over HTTP and HTTPS:
// SubmitRegistration and its verdict, next to a bare libcurl easy-handle loop in this process
// (the floor) and to the curl command line run once per attempt (a do-it-yourself sniper
// script), and to the same attempt as an order of the journal (its row written before the send
// and its outcome after, in orders.db of a fresh folder): what the journal costs an attempt,
// against the floor. The four take turns so that a busy machine slows them alike.
//
//   attempt_latency [ATTEMPTS]      (default 500)
#include "common/LoadAverage.h"
#include "core/interfaces/HttpClient.h"
#include "core/interfaces/Registration.h"
#include "core/orders/OrderJournal.h"
#include "core/orders/SingleOrder.h"
#include "support/FakeRegistrar.h"
#include "support/TestWorkDir.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

extern char** environ;

using namespace regsniper;
using namespace regsniper::test;

namespace {

using Clock = std::chrono::steady_clock;

const char* const kHeaders[] = {
    "Content-Type: application/x-www-form-urlencoded;charset=UTF-8",
    "Pragma: no-cache",
    "User-Agent: Mozilla/5.0 (Windows NT 5.1; rv:30.0) Gecko/20100101 Firefox/30.0",
};

size_t Collect(char* bytes, size_t, size_t count, void* reply) {
    static_cast<std::string*>(reply)->append(bytes, count);
    return count;
}

// The floor: the same request on a fresh easy handle, nothing else.
bool BareLibcurl(const std::string& url) {
    CURL* easy = curl_easy_init();
    curl_slist* headers = nullptr;
    for (const char* header : kHeaders) {
        headers = curl_slist_append(headers, header);
    }
    std::string reply;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_CAINFO, TestCaFile().c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
    const bool ok = curl_easy_perform(easy) == CURLE_OK && reply.find("OK") != std::string::npos;
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    return ok;
}

// The curl command line, one process per attempt, its output thrown away.
bool CurlCommandLine(const std::string& url) {
    std::vector<std::string> words{"curl", "-s", "-f", "--cacert", TestCaFile()};
    for (const char* header : kHeaders) {
        words.insert(words.end(), {"-H", header});
    }
    words.push_back(url);
    std::vector<char*> argv;
    for (auto& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const bool started = posix_spawnp(&pid, "curl", &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return started && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

struct Series {
    Series(const char* name, std::function<bool()> attempt)
        : Name(name), Attempt(std::move(attempt)) {}

    const char* Name;
    std::function<bool()> Attempt;
    std::vector<double> Millis;
    int Failed = 0;

    void Run() {
        const auto start = Clock::now();
        Failed += Attempt() ? 0 : 1;
        Millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    double Quantile(double q) {
        std::sort(Millis.begin(), Millis.end());
        return Millis[std::min(Millis.size() - 1, static_cast<size_t>(q * Millis.size()))];
    }
};

void Measure(FakeRegistrar::Tls tls, int attempts) {
    FakeRegistrar registrar(tls);
    registrar.SetReply(FakeReply::Text("result=OK\n"));
    ApiInfo api;
    api.CommonUrl = registrar.Url("/reg?name=$DOMAIN$&years=$REGYEAR$");
    api.RegYear = "1";
    api.SuccessValue = "OK";
    api.FailureValue = "ERR";
    const std::string url = registrar.Url("/reg?name=abc.com&years=1");
    TestWorkDir folder;
    Journal journal;
    JournalResult opened;
    journal.Set(OpenOrderJournal({folder.Path().string()}, opened));

    Series series[] = {
        {"SubmitRegistration",
         [&] {
             return JudgeReply(api, SubmitRegistration(api, "abc.com")) == AttemptVerdict::Success;
         }},
        {"bare libcurl loop", [&] { return BareLibcurl(url); }},
        {"curl command line", [&] { return CurlCommandLine(url); }},
        {"journaled order",
         [&] { return OrderOnce(journal, api, "abc.com").Verdict == AttemptVerdict::Success; }},
    };
    for (int i = 0; i < 5; ++i) { // warm-up: caches, lazy library set-up
        for (auto& s : series) {
            s.Attempt();
        }
    }
    // The rounds go through every order of the four, so each follows each other (a curl
    // process in particular, which leaves cold caches behind) equally often.
    int order[] = {0, 1, 2, 3};
    for (int i = 0; i < attempts; ++i) {
        for (const int k : order) {
            series[k].Run();
        }
        std::next_permutation(std::begin(order), std::end(order));
    }
    const char* scheme = tls == FakeRegistrar::Tls::None ? "HTTP" : "HTTPS";
    std::printf("%s, %d attempts each\n", scheme, attempts);
    std::printf("  %-20s %10s %10s %8s\n", "", "median ms", "p99 ms", "failed");
    for (auto& s : series) {
        std::printf("  %-20s %10.3f %10.3f %8d\n", s.Name, s.Quantile(0.5), s.Quantile(0.99),
                    s.Failed);
    }
    const double ours = series[0].Quantile(0.5);
    const double vsFloor = ours / series[1].Quantile(0.5);
    const double vsCli = ours / series[2].Quantile(0.5);
    std::printf("  median vs floor: %.2fx (target <= 1.20x: %s)\n", vsFloor,
                vsFloor <= 1.2 ? "met" : "MISSED");
    std::printf("  median vs curl command line: %.2fx (target <= 0.20x: %s)\n", vsCli,
                vsCli <= 0.2 ? "met" : "MISSED");
    // The journal's row before the send and its outcome after, both counted; then the row
    // alone, which is all that stands between a paced attempt's launch and its first byte.
    const double floor = series[1].Quantile(0.5);
    const double journalCost = (series[3].Quantile(0.5) - ours) / floor;
    std::printf("  journal per order, row and outcome: %+.1f%% of the floor\n", journalCost * 100);
    Series row("row before the send", [&] {
        int64_t id = 0;
        return journal.Store()->WriteOpen({.Domain = "abc.com", .Interface = "bench"}, id).Ok();
    });
    for (int i = 0; i < attempts; ++i) {
        row.Run();
    }
    const double rowCost = row.Quantile(0.5) / floor;
    std::printf("  row before the send: %.3f ms, %.1f%% of the floor (target <= 5%%: %s)\n\n",
                row.Quantile(0.5), rowCost * 100, rowCost <= 0.05 ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv) {
    bench::PrintLoadAverage("at the start");
    HttpGlobalInit();
    const int attempts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    Measure(FakeRegistrar::Tls::None, attempts);
    Measure(FakeRegistrar::Tls::Trusted, attempts);
    bench::PrintLoadAverage("at the end");
    return 0;
}
