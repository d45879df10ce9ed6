// How close to the chosen instant the first request reaches a registrar on 127.0.0.1, with the
// armed scheduled start itself: task 1 armed to the millisecond a moment ahead, made ready
// prepare_seconds (here 1, 2 for the clock check) before it. HTTP and HTTPS cold, HTTPS warm (the
// connection held from the preparation), a lead, a burst, 20 warm interfaces, the clock check, and
// one round armed to the whole minute as the page's minute lists arm it.
//
//   drop_moment [ROUNDS]      (default 20 per mode; about four minutes in all)
//
// Each figure is (arrival of the request's first byte at the server - the instant it was
// meant for), on the real-time clock, in milliseconds: median, p95 and worst.
#include "app/CMainApp.h"
#include "common/LoadAverage.h"
#include "core/interfaces/HttpClient.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/snipe/ScheduledStart.h"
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

constexpr auto kAhead = 500ms;      // the moment of each round lies this far beyond the preparation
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
        std::printf("%-48s no arrivals\n", mode);
        return;
    }
    std::sort(values.begin(), values.end());
    const size_t p95 =
        static_cast<size_t>(std::ceil(0.95 * static_cast<double>(values.size()))) - 1;
    std::printf("%-48s %8.3f %8.3f %8.3f   n=%-4zu %s\n", mode, values[values.size() / 2],
                values[p95], values.back(), values.size(), target);
    std::fflush(stdout);
}

// The handshake alone, for the HTTPS cold target: from the call to the arrival of the request.
// Each call comes after a rest as long as an armed round's wait, so that it meets the machine as
// idle as the moment does (back to back, caches and clocks are warm and the handshake looks
// shorter than it is at a moment).
std::vector<double> Handshakes(FirstByteServer& server, int rounds) {
    std::vector<double> figures;
    for (int round = 0; round < rounds; ++round) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const Instant called = RealClock::now();
        std::string reply;
        SendHttpRequest({server.Url(), true, false, "Pragma: no-cache\r\n", {}}, reply);
        const auto arrivals = server.TakeArrivals(1, kArrivalLimit);
        if (arrivals.size() == 1) {
            figures.push_back(Ms(arrivals[0] - called));
        }
    }
    return figures;
}

// The armed scheduled start of a program of its own: task 1 with `interfaces` interfaces that
// all send to one server, task 2 empty (its refusal is not a figure).
class ArmedProgram {
public:
    ArmedProgram() : app_(std::make_unique<CMainApp>()) { app_->OpenJournal(); }
    AppState& State() { return app_->State; }

    // Arms for `moment` and hands over the arrivals of the run's `attempts` requests. `warm`:
    // every interface has its connection held from the preparation.
    std::vector<Instant> Arm(FirstByteServer& server, int interfaces, int attempts, bool warm,
                             Instant moment, std::chrono::milliseconds lead,
                             std::chrono::seconds arrivalLimit = kArrivalLimit) {
        AppState& state = State();
        ApiList list;
        for (int i = 0; i < interfaces; ++i) {
            ApiInfo api;
            api.InterFaceName = "i" + std::to_string(i);
            api.CommonUrl = server.Url();
            api.SuccessValue = "never";
            api.Enabled = true;
            api.Options.WarmConnection = warm;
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
std::vector<double>
ArmedRounds(ArmedProgram& program, FirstByteServer& server, int rounds, int interfaces,
            int attempts, bool warm, std::chrono::milliseconds lead,
            const std::function<void(Instant, const std::vector<Instant>&, std::vector<double>&)>&
                measure) {
    std::vector<double> figures;
    const auto ahead =
        std::chrono::seconds(program.State().Settings.GetNumber("prepare_seconds")) + kAhead;
    for (int round = 0; round < rounds; ++round) {
        const Instant moment =
            std::chrono::time_point_cast<std::chrono::milliseconds>(RealClock::now() + ahead);
        const auto arrivals = program.Arm(server, interfaces, attempts, warm, moment, lead);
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
    state.Settings.Set("prepare_seconds", "1");
    std::printf("%-48s %8s %8s %8s   (ms)\n", "armed scheduled start: arrival - moment", "median",
                "p95", "worst");
    Print("HTTP cold", ArmedRounds(program, http, rounds, 1, 1, false, 0ms, FirstArrival()),
          "target: median <= 1, p95 <= 3");
    Print("HTTPS cold", ArmedRounds(program, https, rounds, 1, 1, false, 0ms, FirstArrival()),
          "target: <= handshake + 1");
    Print("HTTPS handshake alone (call to arrival)", Handshakes(https, rounds),
          "reference for HTTPS cold");
    Print("HTTPS warm", ArmedRounds(program, https, rounds, 1, 1, true, 0ms, FirstArrival()),
          "target: median <= 1, p95 <= 3");
    Print("HTTP, lead 30 ms (arrival - (moment - 30))",
          ArmedRounds(program, http, rounds, 1, 1, false, kLead, FirstArrival(kLead)),
          "target: median <= 1, p95 <= 3");
    state.Settings.Set("burst_count", std::to_string(kBurst));
    state.Settings.Set("burst_spacing_ms", std::to_string(kBurstSpacing.count()));
    Print("burst 3 x 20 ms: |spacing - 20|",
          ArmedRounds(program, http, rounds, 1, kBurst, false, 0ms,
                      [](Instant, const std::vector<Instant>& arrivals, std::vector<double>& out) {
                          for (size_t i = 1; i < arrivals.size(); ++i) {
                              out.push_back(
                                  std::abs(Ms(arrivals[i] - arrivals[i - 1] - kBurstSpacing)));
                          }
                      }),
          "target: within 2");
    state.Settings.Set("burst_count", "1");
    std::vector<double> spreads;
    Print("20 interfaces, HTTPS warm: every arrival",
          ArmedRounds(
              program, https, rounds, kInterfaces, kInterfaces, true, 0ms,
              [&](Instant moment, const std::vector<Instant>& arrivals, std::vector<double>& out) {
                  for (const Instant arrival : arrivals) {
                      out.push_back(Ms(arrival - moment));
                  }
                  spreads.push_back(Ms(arrivals.back() - arrivals.front()));
              }),
          "target: all within 3");
    Print("20 interfaces, HTTPS warm: spread of a round", spreads, "last - first arrival");
    // The query needs up to its one second of time-out before the moment.
    state.Settings.Set("prepare_seconds", "2");
    FakeSntpServer timeServer(kSetOffset);
    state.Settings.Set("ntp_server", timeServer.Address());
    Print("clock check +250 ms: arrival - true moment",
          ArmedRounds(program, http, std::max(1, rounds / 4), 1, 1, false, 0ms,
                      FirstArrival(kSetOffset)),
          "target: within 2");
    state.Settings.Set("ntp_server", "");
    // The page's four lists alone: the next whole minute (up to a minute's wait), one round.
    const Instant minute = std::chrono::time_point_cast<std::chrono::minutes>(
                               RealClock::now() + std::chrono::seconds(5)) +
                           std::chrono::minutes(1);
    const auto arrivals = program.Arm(http, 1, 1, false, minute, 0ms, std::chrono::seconds(90));
    Print("armed to the minute (1 round), HTTP cold",
          arrivals.empty() ? std::vector<double>{} : std::vector<double>{Ms(arrivals[0] - minute)},
          "the lists' path (before: 60-104)");
}

} // namespace

int main(int argc, char** argv) {
    bench::PrintLoadAverage("at the start");
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    HttpGlobalInit();
    FirstByteServer http(false);
    FirstByteServer https(true);
    SetProcessCaFile(TestCaFile());
    ArmedFigures(http, https, rounds);
    bench::PrintLoadAverage("at the end");
    return 0;
}
