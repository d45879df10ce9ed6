// One run of a snipe task on its controller thread: the launches of its attempts on an absolute
// schedule, each attempt on a thread of its own, and the end of the run (its success, the stop
// button, the attempt limit, the journal's refusal, no interface left). A run the scheduled
// start began first fires the burst of its prepared requests; then, as any other run, it
// launches one attempt per enabled interface and step, cycle after cycle: each launch = the
// previous one + the interval read afresh + the launch gap.
#pragma once
#include "core/app/AppState.h"
#include "core/interfaces/ApiInfo.h"
#include "core/interfaces/HttpClient.h"
#include "core/orders/RunOrders.h"
#include "core/orders/SendPacing.h"
#include "core/platform/SleepInhibitor.h"
#include "core/runtime/RunReport.h"
#include "core/runtime/ThreadRegistry.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace regsniper {

struct MomentStart;
class StandbyThreads;

// What one attempt works on, copied under the locks when it is launched, so an edit on the
// page cannot change it mid-request; empty when the array was reloaded and shrank.
struct AttemptInput {
    ApiInfo Api;
    std::string Domain;
    std::optional<HttpRequestInfo> Prepared = {}; // built ahead of a scheduled moment
    std::optional<double> SinceMomentMs = {};     // in a run the scheduled start began
    int64_t PreparedRow = 0;                      // the prepared request's journal row
};

class SnipeRun {
public:
    // Run number `run` of task `task`, begun and told as started; `start`: the scheduled start
    // that began it, or none. Attempts go to `standby` threads while it has any, else each to a
    // thread started for it.
    SnipeRun(AppState& state, int task, int32_t run, std::shared_ptr<RunReport> report,
             std::shared_ptr<RunOrders> orders, std::shared_ptr<const MomentStart> start,
             StandbyThreads* standby);
    SnipeRun(const SnipeRun&) = delete;
    SnipeRun& operator=(const SnipeRun&) = delete;

    // The scheduled start's burst: each prepared interface at once, as many times as the burst
    // has attempts, spaced as it says; the task's own pace follows one step after the last of
    // them. Nothing without a scheduled start. False when the run's launching is over.
    bool FireBurst();
    // The task's own pace over the interfaces at `positions`, until the run ends.
    void LaunchPaced(const std::vector<int>& positions);

private:
    bool Stopped() const;
    std::chrono::milliseconds Step() const;
    // Ends the launching; the exit message unless the run's own success ended it (that attempt
    // says so, "抢注成功" first). A run the journal halted (the budget, a row it could not
    // write) says why instead.
    void Finish(RunEndReason reason, const std::string& why = {});
    // Launches one attempt of cycle `cycle` (none for an interface gone from the array); false
    // when the run's launching is over.
    bool Launch(int cycle, std::optional<AttemptInput> input);
    // The burst's launches; false when the run's launching ended in it. Nothing else may
    // compete with the burst's sends: the run's events (its start, the launches) and the rest of
    // the moment (the other task's start) wait until the requests handed over have had time to
    // leave, before a pause in the burst long enough for it and after its last launch,
    // whichever way it ends.
    bool LaunchBurst();
    // Lets the held events and the rest of the moment go once the burst's requests have left.
    void TellHeld();
    // Says the run ends for want of a thread for its attempt.
    void EndWithoutThread(const AttemptInput& input, int64_t attempt);
    // The machine stays awake while the task runs; taken after the moment's burst, so asking
    // for it costs the burst nothing. Where none can be had the armed scheduled start is the
    // one that says so: a running task has the user at the machine.
    void StayAwake();

    AppState& state_;
    const int task_;
    const int32_t run_;
    TaskSlot slot_;
    const std::shared_ptr<RunReport> report_;
    const std::shared_ptr<RunOrders> orders_;
    const std::shared_ptr<const MomentStart> start_;
    StandbyThreads* const standby_;
    std::shared_ptr<SendPacing> pacing_;
    const int64_t limit_;
    int32_t launched_ = 0;
    int firstPacedCycle_ = 1;
    ThreadRegistry::Clock::time_point launchAt_;
    std::atomic<bool> toldAlready_{true}; // outlives the inhibitor that reads it
    std::optional<SleepInhibitor> awake_;
};

} // namespace regsniper
