// The pace of a snipe task when replies pile up, and the exit with hundreds of
// attempts in flight.
//
// Part 1: task 1 at the fastest pace (interval 1000 ms, one launch every 1100
// ms) for 60 attempts against a registrar on 127.0.0.1 that holds every reply
// for 30 s; run twice, the second time with an event consumer that blocks for
// the whole run (the figures must not change: emitting never waits for it). From the registrar's
// arrival times: the median gap between launches and its worst deviation from 1100 ms, the drift of
// the last launch from its ideal moment, the peak number of attempts in flight, and the peak RSS of
// the process (registrar included). Targets: worst deviation and drift under 5 ms, RSS under 100
// MB.
//
// Part 2: 500 attempts in flight (launched with a short interval and gap set
// through the state), then the program's exit: under 1 s, with system.xml
// written.
#include "app/CMainApp.h"
#include "common/LoadAverage.h"
#include "core/interfaces/Registration.h"
#include "core/runtime/EventBus.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/snipe/SnipeTask.h"
#include "core/text/Strings.h"
#include "support/FakeRegistrar.h"
#include "support/TestWorkDir.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kWarmUp = "warm.up";

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Counts launches (count label) and answered attempts (log entries); keeps the
// peak of the difference.
class FlightCounter : public TextTarget {
public:
    struct Answers : TextTarget {
        explicit Answers(FlightCounter& owner) : owner_(owner) {}
        void SetText(const std::string&) override { ++owner_.answered_; }
        FlightCounter& owner_;
    };
    void SetText(const std::string& count) override {
        {
            std::lock_guard lock(mutex_);
            launchTimes_.push_back(Clock::now());
        }
        launched_ = std::stoi(count);
        peak_ = std::max(peak_.load(), launched_ - answered_.load());
    }
    int Launched() const { return launched_; }
    int Peak() const { return peak_; }
    std::vector<Clock::time_point> LaunchTimes() const {
        std::lock_guard lock(mutex_);
        return launchTimes_;
    }

private:
    std::atomic<int> launched_{0};
    std::atomic<int> answered_{0};
    std::atomic<int> peak_{0};
    mutable std::mutex mutex_;
    std::vector<Clock::time_point> launchTimes_;
};

struct Spread {
    double Median = 0; // of the gaps
    double Worst = 0;  // largest deviation of a gap from the step
    double Drift = 0;  // of the last moment from first + (n-1) steps
};

Spread SpreadOf(const std::vector<Clock::time_point>& moments, Clock::duration step) {
    std::vector<double> gaps;
    Spread spread;
    for (size_t i = 1; i < moments.size(); ++i) {
        const double gap = Ms(moments[i] - moments[i - 1]);
        gaps.push_back(gap);
        spread.Worst = std::max(spread.Worst, std::abs(gap - Ms(step)));
    }
    std::sort(gaps.begin(), gaps.end());
    spread.Median = gaps[gaps.size() / 2];
    const auto n = static_cast<int>(moments.size());
    spread.Drift = Ms(moments.back() - (moments.front() + (n - 1) * step));
    return spread;
}

ApiInfo HeldApi(const FakeRegistrar& registrar) {
    ApiInfo api;
    api.InterFaceName = "held";
    api.CommonUrl = registrar.Url("/reg?d=$DOMAIN$");
    api.SuccessValue = "never-sent";
    return api;
}

// An event consumer stuck until released (a slow disk, a hung alert hook).
class BlockedConsumer : public EventSink {
public:
    void OnEvent(const EngineEvent&) override {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [&] { return open_; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        open_ = true;
        released_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool open_ = false;
};

// The task stops by itself after `launches` launches.
void Prepare(AppState& state, const ApiInfo& api, int32_t interval, int launches,
             const std::shared_ptr<FlightCounter>& counter) {
    state.Snipe.AttemptLimit = launches;
    {
        std::lock_guard lock(state.InterfacesLock);
        state.Task1Interfaces = {api};
    }
    {
        std::lock_guard lock(state.TasksLock);
        state.Task1Domain.Domain = "pace.com";
    }
    state.Task1Interval = interval;
    state.Task1CountLabel.Set(counter);
    state.Task1LogFeed.Set(std::make_shared<FlightCounter::Answers>(*counter));
}

long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool PacePart(bool blockedConsumer) {
    constexpr int kLaunches = 60;
    constexpr auto kStep = 1100ms;
    FakeRegistrar registrar;
    // Every attempt's reply is held; one warm-up request first pays the process's one-time
    // network set-up, which would otherwise delay the first arrival and skew every figure.
    registrar.SetScript([](const RecordedRequest& request, size_t) {
        return Contains(request.Target, kWarmUp) ? FakeReply::Text("warm")
                                                 : FakeReply::Text("held").WithDelay(30s);
    });
    TestWorkDir dir;
    auto app = std::make_unique<CMainApp>();
    app->OpenJournal();
    auto counter = std::make_shared<FlightCounter>();
    Prepare(app->State, HeldApi(registrar), 1000, kLaunches, counter);
    auto consumer = std::make_shared<BlockedConsumer>();
    if (blockedConsumer) {
        app->State.Events.AddSink(consumer);
    }
    SubmitRegistration(HeldApi(registrar), kWarmUp);

    std::printf("part 1%s: %d launches at interval 1000 ms, replies held 30 s "
                "(about %d s)\n",
                blockedConsumer ? " with an event consumer blocked throughout" : "", kLaunches,
                kLaunches * 11 / 10 + 1);
    StartStopTask(app->State, 1);
    const auto limit = Clock::now() + 120s;
    while (registrar.RequestCount() < kLaunches + 1 && Clock::now() < limit) {
        std::this_thread::sleep_for(50ms);
    }
    auto requests = registrar.Requests();
    requests.erase(requests.begin()); // the warm-up
    const int peak = counter->Peak();
    consumer->Release();
    app.reset();
    if (requests.size() < kLaunches) {
        std::printf("only %zu of %d attempts arrived\n", requests.size(), kLaunches);
        return false;
    }
    std::vector<Clock::time_point> arrivals;
    for (const auto& request : requests) {
        arrivals.push_back(request.Arrival);
    }
    const Spread server = SpreadOf(arrivals, kStep);
    const Spread engine = SpreadOf(counter->LaunchTimes(), kStep);
    const double rssMb = PeakRssKb() / 1024.0;
    std::printf("  at the registrar: gap median %.3f ms, worst deviation from 1100 ms %.3f ms "
                "(target < 5), drift of attempt %d %+.3f ms (target < 5)\n",
                server.Median, server.Worst, kLaunches, server.Drift);
    std::printf("  at the launches:  gap median %.3f ms, worst deviation %.3f ms, drift %+.3f ms\n",
                engine.Median, engine.Worst, engine.Drift);
    std::printf("  peak attempts in flight %d\n", peak);
    std::printf("  peak RSS %.1f MB, registrar included (target < 100)\n", rssMb);
    return server.Worst < 5 && std::abs(server.Drift) < 5 && rssMb < 100;
}

bool ExitPart() {
    constexpr int kInFlight = 500;
    FakeRegistrar registrar;
    registrar.SetReply(FakeReply::Text("held").WithDelay(120s));
    TestWorkDir dir;
    auto app = std::make_unique<CMainApp>();
    app->OpenJournal();
    auto counter = std::make_shared<FlightCounter>();
    app->State.Snipe.LaunchGap = 2ms;
    Prepare(app->State, HeldApi(registrar), 0, kInFlight, counter);

    std::printf("part 2: exit with %d attempts in flight\n", kInFlight);
    StartStopTask(app->State, 1);
    const auto limit = Clock::now() + 60s;
    while ((counter->Launched() < kInFlight || Threads().Live() < kInFlight) &&
           Clock::now() < limit) {
        std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(500ms); // let every attempt connect and send
    const int live = Threads().Live();
    const auto start = Clock::now();
    app.reset();
    const double exitMs = Ms(Clock::now() - start);
    const bool saved = std::filesystem::exists(dir.File("system.xml"));
    std::printf("  attempt threads live at exit %d, registrar has %zu requests in hand\n", live,
                registrar.RequestCount());
    std::printf("  orderly exit %.1f ms (target < 1000), system.xml written: %s\n", exitMs,
                saved ? "yes" : "no");
    std::printf("  peak RSS so far %.1f MB\n", PeakRssKb() / 1024.0);
    return live >= kInFlight && exitMs < 1000 && saved;
}

} // namespace

int main() {
    bench::PrintLoadAverage("at the start");
    ScopedMessageRecorder quiet; // the program's messages ("任务1退出") are not figures
    // Both runs always: the second one's figures are compared with the first one's.
    const bool alone = PacePart(false);
    const bool blocked = PacePart(true);
    const bool pace = alone && blocked;
    const bool exit = ExitPart();
    std::printf("%s\n", pace && exit ? "all targets met" : "TARGET MISSED");
    bench::PrintLoadAverage("at the end");
    return pace && exit ? 0 : 1;
}
