// How close to the chosen instant the first request reaches a registrar on 127.0.0.1, with the
// building blocks of the drop moment: the precise wake, the address resolved ahead, warm
// connections held to the moment, the lead, a burst, the clock check. Beside them the figure
// of today's timer, which looks at the clock every 98 ms and then connects.
//
//   drop_moment [ROUNDS]      (default 20 per mode, a moment about a second ahead each)
//
// Each figure is (arrival of the request's first byte at the server - the instant it was
// meant for), on the real-time clock, in milliseconds: median, p95 and worst.
#include "core/interfaces/HttpClient.h"
#include "core/interfaces/ResolveAhead.h"
#include "core/interfaces/WarmExchange.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/shell/PreciseWake.h"
#include "core/snipe/DropMoment.h"
#include "core/snipe/SntpClient.h"
#include "support/FakeSntpServer.h"
#include "support/FirstByteServer.h"
#include "support/TestCertificates.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

using RealClock = std::chrono::system_clock;
using Instant = RealClock::time_point;

constexpr auto kAhead = 1s;         // the moment of each round lies this far ahead
constexpr auto kArrivalLimit = 10s; // a round whose requests do not come by then counts as lost
constexpr int kInterfaces = 20;
constexpr int kBurst = 3;
constexpr auto kBurstSpacing = 20ms;
constexpr auto kLead = 30ms;
constexpr auto kSetOffset = 250ms;

double Ms(RealClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void Print(const char* mode, std::vector<double> values, const char* target) {
    if (values.empty()) {
        std::printf("%-44s no arrivals\n", mode);
        return;
    }
    std::sort(values.begin(), values.end());
    const size_t p95 =
        static_cast<size_t>(std::ceil(0.95 * static_cast<double>(values.size()))) - 1;
    std::printf("%-44s %8.3f %8.3f %8.3f   n=%-4zu %s\n", mode, values[values.size() / 2],
                values[p95], values.back(), values.size(), target);
    std::fflush(stdout);
}

WarmRequest RequestTo(const FirstByteServer& server) {
    WarmRequest request;
    request.Url = server.Url();
    request.Headers = "Pragma: no-cache\r\nUser-Agent: RegSniper\r\n";
    request.CaFile = TestCaFile();
    request.ResolveEntry = ResolveAhead(request.Url).Entry;
    return request;
}

const std::function<bool()> kNeverCancelled = [] { return false; };

// A worker that writes its request at `deadline`: on a connection opened now (warm) or opened
// when the deadline comes (cold).
std::thread Fire(const WarmRequest& request, Instant deadline, bool warm) {
    return std::thread([request, deadline, warm] {
        if (!warm) {
            SleepUntilRealTime(deadline);
        }
        SendAtMoment(request, deadline, kNeverCancelled);
    });
}

// Runs `rounds` rounds: `launch` starts the workers of a round for its moment and says how many
// arrivals to expect; `measure` turns the round's sorted arrivals into figures.
std::vector<double> Rounds(FirstByteServer& server, int rounds,
                           const std::function<std::vector<std::thread>(Instant)>& launch,
                           const std::function<void(Instant, const std::vector<Instant>&,
                                                    std::vector<double>&)>& measure) {
    std::vector<double> figures;
    for (int round = 0; round < rounds; ++round) {
        const Instant moment = RealClock::now() + kAhead;
        std::vector<std::thread> workers = launch(moment);
        const auto arrivals = server.TakeArrivals(workers.size(), kArrivalLimit);
        for (std::thread& worker : workers) {
            worker.join();
        }
        if (arrivals.size() == workers.size()) {
            measure(moment, arrivals, figures);
        }
    }
    return figures;
}

std::vector<double> Single(FirstByteServer& server, int rounds,
                           const std::function<std::thread(Instant)>& one,
                           RealClock::duration meantEarlier = {}) {
    return Rounds(
        server, rounds,
        [&](Instant moment) {
            std::vector<std::thread> workers;
            workers.push_back(one(moment));
            return workers;
        },
        [&](Instant moment, const std::vector<Instant>& arrivals, std::vector<double>& out) {
            out.push_back(Ms(arrivals[0] - (moment - meantEarlier)));
        });
}

// Today's timer: looks at the clock every 98 ms and, once the moment has come, connects and
// sends through the HTTP client.
std::thread PollingTimer(const FirstByteServer& server, Instant moment) {
    return std::thread([url = server.Url(), moment] {
        while (RealClock::now() < moment) {
            Threads().SleepFor(98ms);
        }
        std::string reply;
        SendHttpRequest({url, false, false, "Pragma: no-cache\r\n", {}}, reply);
    });
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    HttpGlobalInit();
    FirstByteServer http(false);
    FirstByteServer https(true);
    const WarmRequest toHttp = RequestTo(http);
    const WarmRequest toHttps = RequestTo(https);

    std::printf("%-44s %8s %8s %8s   (ms)\n", "arrival - moment", "median", "p95", "worst");
    Print("today: 98 ms polls, then connect (HTTP)",
          Single(http, rounds, [&](Instant m) { return PollingTimer(http, m); }), "");
    Print("HTTP cold", Single(http, rounds, [&](Instant m) { return Fire(toHttp, m, false); }),
          "target: median <= 1, p95 <= 3");
    Print("HTTPS cold", Single(https, rounds, [&](Instant m) { return Fire(toHttps, m, false); }),
          "target: <= handshake + 1");
    Print("HTTPS handshake (call to arrival, no wait)",
          Single(
              https, rounds, [&](Instant m) { return Fire(toHttps, m - kAhead, false); }, kAhead),
          "reference for HTTPS cold");
    Print("HTTPS warm", Single(https, rounds, [&](Instant m) { return Fire(toHttps, m, true); }),
          "target: median <= 1, p95 <= 3");
    Print("HTTP, lead 30 ms (arrival - (moment - 30))",
          Single(
              http, rounds,
              [&](Instant m) { return Fire(toHttp, FiringDeadline(m, kLead, 0ms), false); }, kLead),
          "target: median <= 1, p95 <= 3");

    Print("burst 3 x 20 ms: |spacing - 20|",
          Rounds(
              http, rounds,
              [&](Instant moment) {
                  std::vector<std::thread> workers;
                  for (int i = 0; i < kBurst; ++i) {
                      workers.push_back(Fire(toHttp, moment + i * kBurstSpacing, false));
                  }
                  return workers;
              },
              [](Instant, const std::vector<Instant>& arrivals, std::vector<double>& out) {
                  for (size_t i = 1; i < arrivals.size(); ++i) {
                      out.push_back(std::abs(Ms(arrivals[i] - arrivals[i - 1] - kBurstSpacing)));
                  }
              }),
          "target: within 2");

    Print("20 interfaces, HTTPS warm: every arrival",
          Rounds(
              https, rounds,
              [&](Instant moment) {
                  std::vector<std::thread> workers;
                  for (int i = 0; i < kInterfaces; ++i) {
                      workers.push_back(Fire(toHttps, moment, true));
                  }
                  return workers;
              },
              [](Instant moment, const std::vector<Instant>& arrivals, std::vector<double>& out) {
                  for (const Instant arrival : arrivals) {
                      out.push_back(Ms(arrival - moment));
                  }
              }),
          "target: all within 3");

    // A time server 250 ms ahead of this machine: the true moment comes 250 ms earlier by the
    // local clock, and the corrected deadline follows it.
    FakeSntpServer timeServer(kSetOffset);
    Print("clock check +250 ms: arrival - true moment",
          Single(
              http, std::max(1, rounds / 4),
              [&](Instant m) {
                  const SntpResult check = QuerySntp(timeServer.Address());
                  return Fire(toHttp, FiringDeadline(m, 0ms, check.Offset), false);
              },
              kSetOffset),
          "target: within 2");
    return 0;
}
