// A list check of many names spread over two WHOIS servers on 127.0.0.1, at a high rate per
// server: how long it takes against the time the rate allows (the pacing is the only wait worth
// having), and whether every name was answered.
//
//   list_check [NAMES] [RATE]      (defaults 1000 names, 100 queries a second per server)
#include "common/LoadAverage.h"
#include "core/lookup/ListCheck.h"
#include "core/lookup/Whois.h"
#include "core/lookup/WhoisReply.h"
#include "support/FakeWhoisServer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace regsniper;
using namespace regsniper::test;

int main(int argc, char** argv) {
    bench::PrintLoadAverage("at the start");
    const int names = argc > 1 ? std::atoi(argv[1]) : 1000;
    const double rate = argc > 2 ? std::atof(argv[2]) : 100;
    FakeWhoisServer com(FakeWhoisServer::Reply("Registrar: R\r\nCreation Date: 2001-02-03\r\n"));
    FakeWhoisServer net(FakeWhoisServer::Reply("No match for \"X\"\r\n"));

    std::vector<std::string> domains;
    for (int i = 0; i < names; ++i) {
        domains.push_back("name" + std::to_string(i) + (i % 2 ? ".com" : ".net"));
    }
    ListCheckHooks hooks = SteadyClockHooks();
    hooks.Route = [&](const std::string& domain) {
        const bool isCom = domain.ends_with(".com");
        return LookupRoute{false, {}, std::to_string(isCom ? com.Port() : net.Port())};
    };
    hooks.Lookup = [](const std::string& domain, const LookupRoute& route) {
        LookupResult result;
        result.Source = "whois";
        result.Facts =
            ReadWhoisFacts(WhoisExchange("127.0.0.1", domain + "\r\n", {std::stoi(route.Server)}));
        return result;
    };
    std::atomic<bool> cancel{false};
    size_t answered = 0;
    const auto start = std::chrono::steady_clock::now();
    RunListCheck(domains, {.RatePerServer = rate}, hooks, cancel,
                 [&](size_t, const LookupResult& result) { answered += result.Facts.Answered; });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The busier server asks ceil(names / 2) names, one interval apart.
    const double allowed = ((names + 1) / 2 - 1) / rate;
    std::printf("names %d, rate %.0f/s per server, 2 servers\n", names, rate);
    std::printf("elapsed %.3f s, the rate allows %.3f s: %.1f %% over\n", seconds, allowed,
                allowed > 0 ? (seconds / allowed - 1) * 100 : 0.0);
    std::printf("answered %zu of %d\n", answered, names);
    bench::PrintLoadAverage("at the end");
    return answered == static_cast<size_t>(names) && seconds <= allowed * 1.05 + 0.05 ? 0 : 1;
}
