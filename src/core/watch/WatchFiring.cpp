/*
 * Orders a watched domain in rounds until a round's outcome or a stop settles the target's next
 * state. FireTarget picks the interfaces, gets the journal's admission, and sets up the report and
 * pacing that the orders share through Firing. Each round launches one thread per order, from
 * prepared requests in the first round if there are any, and waits for them all before judging.
 * The order threads reach the firing thread only through Round, the report and the shared won
 * flag. Admission has to come before the run is reported as started, and each launch must be
 * matched by one Done.
 */
#include "core/watch/WatchFiring.h"

#include "core/app/AppState.h"
#include "core/interfaces/AttemptEvent.h"
#include "core/orders/SendPacing.h"
#include "core/runtime/RunReport.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/text/Decimal.h"

#include <algorithm>
#include <condition_variable>

namespace regsniper {

std::vector<std::pair<int, ApiInfo>> TargetInterfaces(AppState& state, const WatchTarget& target) {
    std::vector<std::pair<int, ApiInfo>> chosen;
    // The interfaces are copied under the lock, so the firing works on its own copies and holds no
    // lock while it orders.
    std::lock_guard lock(state.InterfacesLock);
    const ApiList& list = state.InterfaceList;
    const auto add = [&](size_t place) {
        if (list[place].Enabled) {
            chosen.emplace_back(static_cast<int>(place), list[place]);
        }
    };
    if (target.Interfaces.empty()) {
        for (size_t place = 0; place < list.size(); ++place) {
            add(place);
        }
        return chosen;
    }
    for (const std::string& name : target.Interfaces) {
        const auto found = std::find_if(list.begin(), list.end(), [&](const ApiInfo& api) {
            return api.InterFaceName == name;
        });
        // A name that matches nothing is passed over, as is a disabled interface, so the result
        // may be empty.
        if (found != list.end()) {
            add(static_cast<size_t>(found - list.begin()));
        }
    }
    return chosen;
}

BudgetLimits TargetBudget(const AppState& state, const WatchTarget& target) {
    BudgetLimits limits = BudgetOf(state.Settings, state.Orders);
    // A target budget that does not parse, or is not above zero, leaves the settings' limit as it
    // is. A PerRun of 0 counts as no limit here: 0 with an own budget of 50 gives 50, while 30
    // with 50 stays 30.
    if (const auto own = ParseDecimal(target.Budget); own && *own > 0) {
        limits.PerRun = limits.PerRun > 0 ? std::min(limits.PerRun, *own) : *own;
    }
    return limits;
}

namespace {

// What the journal said against ordering the domain, as the target's next state.
FiringResult Refused(const Admitted& admitted) {
    switch (admitted.Verdict) {
    case Admission::AlreadyWon:
        return {WatchState::Won, admitted.Text, {}};
    case Admission::Unclear:
        return {WatchState::Ambiguous, admitted.Text, {}};
    default:
        return {WatchState::Polling, admitted.Text, {}}; // another process, or no journal now
    }
}

// The orders of one round, each on a thread of its own; the firing waits for all of them.
class Round {
public:
    void Launched() {
        std::lock_guard lock(mutex_);
        ++pending_;
    }
    void Done(OrderState outcome, RunOrders::Refusal refused, std::string refusal) {
        {
            std::lock_guard lock(mutex_);
            --pending_;
            outcomes_.push_back(outcome);
            if (refused != RunOrders::Refusal::None) {
                refused_ = refused;
                // When several orders of a round are refused, the last one to report gives the
                // kind and the text.
                refusal_ = std::move(refusal);
            }
        }
        // The order's thread holds the round by shared_ptr, so the round still exists here even if
        // Wait has already returned.
        done_.notify_all();
    }
    // Every order sent has its outcome (the program's stop cuts the exchanges short, so this
    // ends then too).
    void Wait() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return pending_ == 0; });
    }
    bool Any(OrderState state) const {
        std::lock_guard lock(mutex_);
        return std::find(outcomes_.begin(), outcomes_.end(), state) != outcomes_.end();
    }
    std::vector<OrderState> Outcomes() const {
        std::lock_guard lock(mutex_);
        return outcomes_;
    }
    RunOrders::Refusal Refusal(std::string& text) const {
        std::lock_guard lock(mutex_);
        text = refusal_;
        return refused_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable done_;
    int pending_ = 0;
    std::vector<OrderState> outcomes_;
    RunOrders::Refusal refused_ = RunOrders::Refusal::None;
    std::string refusal_;
};

// What the orders of one firing have in common. The shared_ptr members are copied into each
// order's thread; the two references are used on the firing thread only.
struct Firing {
    AppState& State;
    const std::string& Domain;
    std::shared_ptr<RunReport> Report;
    std::shared_ptr<SendPacing> Pacing = {};
    std::shared_ptr<std::atomic<bool>> Won = std::make_shared<std::atomic<bool>>(false);
    const MomentStart* Moment = nullptr; // of an exact moment: launches are told relative to it

    // One order on a thread of its own; false when no thread could be had.
    bool Launch(const std::shared_ptr<Round>& round, const ApiInfo& api,
                const HttpRequestInfo* prepared, int64_t row) {
        std::optional<double> since;
        if (Moment != nullptr) {
            since = SinceMomentMs(*Moment, std::chrono::system_clock::now());
        }
        const int64_t attempt = Report->Launched(Domain, api.InterFaceName, since);
        // Counted before the thread starts; otherwise Wait could see nothing pending and return
        // while this order is still on its way.
        round->Launched();
        std::optional<HttpRequestInfo> request;
        if (prepared != nullptr) {
            request = *prepared;
        }
        // Everything is captured by value, the domain and the request included, so the thread
        // depends neither on this object nor on the caller's request.
        const bool started =
            Threads().Start([report = Report, pacing = Pacing, won = Won, round, api,
                             domain = Domain, attempt, request = std::move(request), row] {
                const SendPacing::Sent sent = pacing->Submit(
                    api, domain, attempt, [](const std::string&) {}, request ? &*request : nullptr,
                    row);
                if (request && request->Held) {
                    request->Held->Close(); // not sent after all: the held connection goes now
                }
                const AttemptVerdict verdict = JudgeReply(api, sent.Reply);
                // exchange returns the old value, so when two orders succeed only one is first. An
                // order without success does not touch the flag.
                const bool first = verdict == AttemptVerdict::Success && !won->exchange(true);
                if (first) {
                    pacing->EndWaits();
                }
                // Reported before Done, so the report has this attempt's result before the firing
                // thread can leave Wait and close the run.
                report->Finished(AttemptFinishedEvent(domain, api, attempt, sent.Reply, verdict),
                                 first, "抢注成功");
                round->Done(OrderOutcomeOf(sent.Reply, verdict), sent.Refused, sent.Reply.Reason);
            });
        // The attempt and the pending count were already registered, so both are settled here;
        // without this Done, Wait would never return.
        if (!started) {
            RegistrationReply none;
            none.Reason = "无法启动线程";
            Report->Finished(
                AttemptFinishedEvent(Domain, api, attempt, none, AttemptVerdict::Unknown));
            round->Done(OrderState::NotSent, RunOrders::Refusal::None, {});
        }
        return started;
    }
};

// The first round of a start made ready ahead: each prepared request at its launch instant.
void LaunchReady(Firing& firing, const MomentStart& ready, const std::shared_ptr<Round>& round,
                 const std::function<bool()>& stopped) {
    for (int burst = 0; burst < ready.BurstCount; ++burst) {
        for (size_t i = 0; i < ready.Interfaces.size(); ++i) {
            // The very first order goes out at once; each later one sleeps until its own instant.
            if (burst > 0 || i > 0) {
                firing.State.Snipe.SleepUntil(BurstLaunchAt(ready, burst, i), stopped);
            }
            // Asked again after the sleep, since the stop may have come during it.
            if (stopped()) {
                return;
            }
            const PreparedInterface& prepared = ready.Interfaces[i];
            const auto place = static_cast<size_t>(burst);
            // Row 0 means that the journal row was not written ahead. Requests, indexed by the
            // same place below, must hold an entry for each burst.
            const int64_t row = place < prepared.Rows.size() ? prepared.Rows[place] : 0;
            if (ready.Orders && row != 0) {
                ready.Orders->Take(row);
            }
            if (!firing.Launch(round, prepared.Api, &prepared.Requests[place], row)) {
                // Without a thread the rest of the schedule is given up; the orders already
                // launched are still waited for by the caller.
                return;
            }
        }
    }
}

} // namespace

FiringResult FireTarget(AppState& state, const WatchTarget& target, const FiringPlan& plan) {
    const std::vector<std::pair<int, ApiInfo>> interfaces = TargetInterfaces(state, target);
    if (interfaces.empty()) {
        return {WatchState::Polling, "没有启用的接口", {}};
    }
    const MomentStart* ready = plan.Ready.get();
    std::shared_ptr<RunOrders> orders;
    if (ready != nullptr && ready->Orders) {
        orders = ready->Orders->Orders();
        if (!ready->Orders->Refusal().empty()) {
            // Admitted while arming: ask again for what stands against it now.
            RunOrders asked(state.Orders, EngineKind::Watch, {});
            // This branch orders nothing whatever the new answer is: a verdict other than already
            // won or unclear sends the target back to polling.
            return Refused(asked.Admit(target.Domain, false));
        }
    } else {
        orders = std::make_shared<RunOrders>(state.Orders, EngineKind::Watch,
                                             TargetBudget(state, target));
        if (const Admitted admitted = orders->Admit(target.Domain, false); !admitted.Go()) {
            return Refused(admitted);
        }
    }
    std::vector<std::string> names;
    for (const auto& [place, api] : interfaces) {
        names.push_back(api.InterFaceName);
    }
    Firing firing{state, target.Domain,
                  std::make_shared<RunReport>(state.Events, EngineKind::Watch, 0)};
    // The run comes from the report, so the orders learn it only now, still ahead of the first
    // launch.
    orders->SetRun(firing.Report->Run());
    firing.Report->Started(target.Domain, 1, names);
    const bool exactMoment = ready != nullptr && plan.AtMoment;
    firing.Moment = exactMoment ? ready : nullptr;
    const auto won = firing.Won;
    firing.Pacing = std::make_shared<SendPacing>(
        state.Limiter, *firing.Report, orders, SendPacing::Backlog::Queue,
        PacingRulesOf(state.Settings, exactMoment ? std::optional(ready->Moment) : std::nullopt),
        [won, stopped = plan.Stopped] { return won->load() || stopped(); });

    FiringResult result;
    RunEndReason end = RunEndReason::Stopped;
    std::string endText;
    for (bool first = true;; first = false) {
        // A new Round each time, so the tests below judge this round alone, while result.Outcomes
        // gathers those of all rounds.
        const auto round = std::make_shared<Round>();
        // Prepared requests serve the first round only; later rounds launch without them.
        if (first && ready != nullptr && !ready->Interfaces.empty()) {
            LaunchReady(firing, *ready, round, plan.Stopped);
        } else {
            for (const auto& [place, api] : interfaces) {
                if (!firing.Pacing->Removed(api.InterFaceName) &&
                    !firing.Launch(round, api, nullptr, 0)) {
                    break;
                }
            }
        }
        round->Wait();
        const std::vector<OrderState> outcomes = round->Outcomes();
        result.Outcomes.insert(result.Outcomes.end(), outcomes.begin(), outcomes.end());
        std::string refusal;
        const RunOrders::Refusal refused = round->Refusal(refusal);
        // Success is tested first, so a round with one success and one unclear order counts as
        // won.
        if (round->Any(OrderState::Success)) {
            // The braces copy Outcomes before the assignment replaces result, which keeps the
            // outcomes of earlier rounds.
            result = {WatchState::Won, "抢注成功", result.Outcomes};
            end = RunEndReason::Success;
            break;
        }
        // An order that may still take effect ends the rounds, since another one could duplicate
        // it.
        if (round->Any(OrderState::Ambiguous) || round->Any(OrderState::Queued)) {
            result.Next = WatchState::Ambiguous;
            result.Reason = "结果未知";
            end = RunEndReason::Stopped;
            break;
        }
        if (refused != RunOrders::Refusal::None) {
            // A spent budget ends the watch for this target; other refusals let it poll again.
            result.Next =
                refused == RunOrders::Refusal::Budget ? WatchState::Expired : WatchState::Polling;
            result.Reason = endText = refusal;
            end = RunOrders::EndReasonOf(refused);
            break;
        }
        if (firing.Pacing->AllRemoved(names)) {
            result.Next = WatchState::Polling;
            result.Reason = "所有接口已退出";
            end = RunEndReason::NoInterfaceLeft;
            break;
        }
        if (plan.Stopped() || Threads().Stopping()) {
            result.Next = WatchState::Polling;
            result.Reason = "已停止";
            break;
        }
        // Only Registered ends the firing here. Any other lookup outcome, or no LookAgain at all,
        // leads to another round.
        if (plan.LookAgain && plan.LookAgain() == LookupOutcome::Registered) {
            result.Next = WatchState::Lost;
            result.Reason = "已被他人注册";
            end = RunEndReason::Stopped;
            break;
        }
    }
    // Each way out of the loop comes through here, so a run that was started is also closed.
    firing.Report->LaunchingOver(end, endText);
    return result;
}

} // namespace regsniper
