// How close to the chosen instant the first request reaches a registrar on 127.0.0.1. First
// the armed scheduled start itself (task 1 armed to the millisecond a few seconds ahead, made
// ready prepare_seconds before the moment): HTTP and HTTPS cold, a lead, a burst, 20 interfaces,
// the clock check, and one round armed to the whole minute as the page's minute lists arm it.
// Then the building blocks alone: the precise wake, the address resolved ahead, warm
// connections held to the moment (not yet used by the scheduled start), and the figure of the
// old timer, which looked at the clock every 98 ms and then connected.
//
//   drop_moment [ROUNDS]      (default 20 per mode)
//
// Each figure is (arrival of the request's first byte at the server - the instant it was
// meant for), on the real-time clock, in milliseconds: median, p95 and worst.
#include "app/CMainApp.h"
#include "core/interfaces/HttpClient.h"
#include "core/interfaces/ResolveAhead.h"
#include "core/interfaces/WarmExchange.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/shell/PreciseWake.h"
#include "core/snipe/DropMoment.h"
#include "core/snipe/ScheduledStart.h"
#include "core/snipe/SnipeTask.h"
#include "core/snipe/SntpClient.h"
#include "support/FakeSntpServer.h"
#include "support/FirstByteServer.h"
#include "support/TestCertificates.h"
#include "support/TestWorkDir.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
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

// The armed scheduled start of a program of its own: task 1 with `interfaces` interfaces that
// all send to one server, task 2 empty (its refusal is not a figure).
class ArmedProgram {
public:
    ArmedProgram() : app_(std::make_unique<CMainApp>()) {}
    AppState& State() { return app_->State; }

    // Arms for `moment` (whole seconds only when `minuteLists`, as the page's lists give it)
    // and hands over the arrivals of the run's `attempts` requests.
    std::vector<Instant> Arm(FirstByteServer& server, int interfaces, int attempts, Instant moment,
                             std::chrono::milliseconds lead,
                             std::chrono::seconds arrivalLimit = kArrivalLimit) {
        AppState& state = State();
        ApiList list;
        for (int i = 0; i < interfaces; ++i) {
            ApiInfo api;
            api.InterFaceName = "i" + std::to_string(i);
            api.CommonUrl = server.Url();
            api.SuccessValue = "never";
            api.Enabled = true;
            list.push_back(api);
        }
        TaskSlot slot = state.Task(1);
        {
            std::lock_guard lock(state.InterfacesLock);
            slot.Interfaces = list;
        }
        {
            std::lock_guard lock(state.TasksLock);
            slot.Domain.Domain = "drop.com";
        }
        slot.Interval = 60000;
        state.Snipe.AttemptLimit = attempts;
        const std::time_t seconds = RealClock::to_time_t(moment);
        std::tm local{};
        localtime_r(&seconds, &local);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            moment.time_since_epoch() % std::chrono::seconds(1))
                            .count();
        const ScheduleTexts texts{std::to_string(local.tm_mon + 1),
                                  std::to_string(local.tm_mday),
                                  std::to_string(local.tm_hour),
                                  std::to_string(local.tm_min),
                                  std::to_string(local.tm_sec),
                                  std::to_string(lead.count()),
                                  std::to_string(ms)};
        PressScheduleButton(state, texts);
        auto arrivals = server.TakeArrivals(static_cast<size_t>(attempts), arrivalLimit);
        while (state.Task1Running.load() != 0 || Threads().Live() != 0) {
            Threads().SleepFor(5ms);
        }
        PressScheduleButton(state, texts); // disarmed for the next round
        return arrivals;
    }

private:
    TestWorkDir dir_;
    ScopedMessageRecorder quiet_;
    std::unique_ptr<CMainApp> app_;
};

// `rounds` armed rounds a few seconds ahead (beyond prepare_seconds); `measure` turns each
// complete round's arrivals into figures.
std::vector<double> ArmedRounds(ArmedProgram& program, FirstByteServer& server, int rounds,
                                int interfaces, int attempts, std::chrono::milliseconds lead,
                                const std::function<void(Instant, const std::vector<Instant>&,
                                                         std::vector<double>&)>& measure) {
    std::vector<double> figures;
    const auto ahead =
        std::chrono::seconds(program.State().Settings.GetNumber("prepare_seconds")) + kAhead;
    for (int round = 0; round < rounds; ++round) {
        const Instant moment =
            std::chrono::time_point_cast<std::chrono::milliseconds>(RealClock::now() + ahead);
        const auto arrivals = program.Arm(server, interfaces, attempts, moment, lead);
        if (arrivals.size() == static_cast<size_t>(attempts)) {
            measure(moment, arrivals, figures);
        }
    }
    return figures;
}

// Each round's first arrival after (moment - `meantEarlier`).
std::function<void(Instant, const std::vector<Instant>&, std::vector<double>&)>
FirstArrival(RealClock::duration meantEarlier = {}) {
    return [meantEarlier](Instant moment, const std::vector<Instant>& arrivals,
                          std::vector<double>& out) {
        out.push_back(Ms(arrivals[0] - (moment - meantEarlier)));
    };
}

void ArmedFigures(FirstByteServer& http, FirstByteServer& https, int rounds) {
    ArmedProgram program;
    AppState& state = program.State();
    std::printf("%-44s %8s %8s %8s   (ms)\n", "armed scheduled start: arrival - moment", "median",
                "p95", "worst");
    Print("armed, HTTP cold", ArmedRounds(program, http, rounds, 1, 1, 0ms, FirstArrival()),
          "target: median <= 1, p95 <= 3");
    Print("armed, HTTPS cold", ArmedRounds(program, https, rounds, 1, 1, 0ms, FirstArrival()),
          "target: <= handshake + 1");
    Print("armed, HTTP, lead 30 ms (arrival - (moment - 30))",
          ArmedRounds(program, http, rounds, 1, 1, kLead, FirstArrival(kLead)),
          "target: median <= 1, p95 <= 3");
    state.Settings.Set("burst_count", std::to_string(kBurst));
    state.Settings.Set("burst_spacing_ms", std::to_string(kBurstSpacing.count()));
    Print("armed, burst 3 x 20 ms: |spacing - 20|",
          ArmedRounds(program, http, rounds, 1, kBurst, 0ms,
                      [](Instant, const std::vector<Instant>& arrivals, std::vector<double>& out) {
                          for (size_t i = 1; i < arrivals.size(); ++i) {
                              out.push_back(
                                  std::abs(Ms(arrivals[i] - arrivals[i - 1] - kBurstSpacing)));
                          }
                      }),
          "target: within 2");
    state.Settings.Set("burst_count", "1");
    Print("armed, 20 interfaces, HTTPS cold: every arrival",
          ArmedRounds(
              program, https, rounds, kInterfaces, kInterfaces, 0ms,
              [](Instant moment, const std::vector<Instant>& arrivals, std::vector<double>& out) {
                  for (const Instant arrival : arrivals) {
                      out.push_back(Ms(arrival - moment));
                  }
              }),
          "(warm not wired yet) target: all within 3");
    FakeSntpServer timeServer(kSetOffset);
    state.Settings.Set("ntp_server", timeServer.Address());
    Print("armed, clock check +250 ms: arrival - true moment",
          ArmedRounds(program, http, std::max(1, rounds / 4), 1, 1, 0ms, FirstArrival(kSetOffset)),
          "target: within 2");
    state.Settings.Set("ntp_server", "");
    // The page's four lists alone: the next whole minute (up to a minute's wait).
    const Instant minute = std::chrono::time_point_cast<std::chrono::minutes>(
                               RealClock::now() + std::chrono::seconds(5)) +
                           std::chrono::minutes(1);
    const auto arrivals = program.Arm(http, 1, 1, minute, 0ms, std::chrono::seconds(90));
    Print("armed to the minute (1 round), HTTP cold",
          arrivals.empty() ? std::vector<double>{} : std::vector<double>{Ms(arrivals[0] - minute)},
          "the lists' path");
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    HttpGlobalInit();
    FirstByteServer http(false);
    FirstByteServer https(true);
    const WarmRequest toHttp = RequestTo(http);
    const WarmRequest toHttps = RequestTo(https);
    SetProcessCaFile(TestCaFile());
    ArmedFigures(http, https, rounds);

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
