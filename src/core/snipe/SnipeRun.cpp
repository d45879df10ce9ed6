#include "core/snipe/SnipeRun.h"

#include "core/app/AppState.h"
#include "core/interfaces/AttemptEvent.h"
#include "core/interfaces/Credentials.h"
#include "core/runtime/Messages.h"
#include "core/snipe/MomentStart.h"
#include "core/snipe/StandbyThreads.h"
#include "core/snipe/TaskLog.h"
#include "core/snipe/TaskSlotWrites.h"

#include <algorithm>
#include <functional>
#include <mutex>

namespace regsniper {

namespace {
using Clock = ThreadRegistry::Clock;
constexpr int kLastCycle = 99'998;
// Time for the requests of a moment's burst to leave once handed over: a fresh TLS handshake
// takes about 2 ms.
constexpr auto kBurstLeaves = std::chrono::milliseconds(5);

std::optional<AttemptInput> CopyAttemptInput(AppState& state, const TaskSlot& slot, int position) {
    AttemptInput input;
    {
        std::lock_guard lock(state.InterfacesLock);
        if (position < 0 || static_cast<size_t>(position) >= slot.Interfaces.size()) {
            return std::nullopt;
        }
        input.Api = slot.Interfaces[static_cast<size_t>(position)];
    }
    std::lock_guard lock(state.TasksLock);
    input.Domain = slot.Domain.Domain;
    return input;
}

using Report = std::shared_ptr<RunReport>;
using Pacing = std::shared_ptr<SendPacing>;

// Body of one attempt's thread, cycle number `cycle` of run `run`.
void SnipeWorker(AppState& state, int task, int cycle, int32_t run, const Report& report,
                 int64_t attempt, const AttemptInput& input, const Pacing& pacing) {
    TaskSlot slot = state.Task(task);
    const ApiInfo& api = input.Api;
    const SendPacing::Sent sent = pacing->Submit(
        api, input.Domain, attempt,
        [&](const std::string& text) { AppendToLog(state, slot, FormatNoticeEntry(task, text)); },
        input.Prepared ? &*input.Prepared : nullptr, input.PreparedRow);
    if (input.Prepared && input.Prepared->Held) {
        // Not sent (the rate limit, a stop): its held connection closes now, not with the run.
        input.Prepared->Held->Close();
    }
    if (sent.Refused != RunOrders::Refusal::None) {
        // The controller ends the run for it at its next launch, which this wakes.
        EndRun(state, slot, run);
    }
    const RegistrationReply& reply = sent.Reply;
    std::string why;
    const AttemptVerdict verdict = JudgeReply(api, reply, &why);
    const bool success = verdict == AttemptVerdict::Success;
    // The log is shown and copied: a reply that echoes a credential shows the mask instead.
    const std::vector<std::string> secrets = CredentialValuesOf(api);
    std::string entry =
        FormatLogEntry(task, cycle, api.InterFaceName, MaskValues(reply.Text, secrets), verdict,
                       MaskValues(AttemptReason(reply, why), secrets));
    if (input.SinceMomentMs) {
        entry += MomentLine(*input.SinceMomentMs);
    }
    bool firstSuccess = false;
    {
        std::lock_guard lock(state.TasksLock);
        AppendBounded(slot.Log, slot.LogSizes, entry, state.Snipe.LogLimit);
        SetPortText(slot.LogFeed, entry);
        if (success) {
            firstSuccess = slot.SuccessRun.exchange(run) != run;
        }
    }
    // The run ends before anything is said, so no launch waits on a message. Only the run this
    // attempt belongs to ends: a late success must not stop a newer run. The message of a run
    // already ended (by the button) still tells the user the domain was caught.
    const bool ended = firstSuccess && EndRun(state, slot, run, true);
    report->Finished(AttemptFinishedEvent(input.Domain, api, attempt, reply, verdict), firstSuccess,
                     "抢注成功");
    if (!sent.Message.empty()) {
        ShowMessage(sent.Message);
    }
    if (!firstSuccess) {
        return;
    }
    ShowSuccessMessage(task, input.Domain);
    if (ended) {
        ShowMessage(ExitMessage(task));
    }
}
} // namespace

SnipeRun::SnipeRun(AppState& state, int task, int32_t run, std::shared_ptr<RunReport> report,
                   std::shared_ptr<RunOrders> orders, std::shared_ptr<const MomentStart> start,
                   StandbyThreads* standby)
    : state_(state), task_(task), run_(run), slot_(state.Task(task)), report_(std::move(report)),
      orders_(std::move(orders)), start_(std::move(start)), standby_(standby),
      limit_(state.Snipe.AttemptLimit), launchAt_(Clock::now()) {
    // Sends waiting for their interface's slot give up once the run has its success or is
    // stopped; the last ones launched before the attempt limit still go out.
    pacing_ = std::make_shared<SendPacing>(
        state.Limiter, *report_, orders_, SendPacing::Backlog::SkipWhileOneWaits,
        PacingRulesOf(state.Settings, start_ ? std::optional(start_->Moment) : std::nullopt),
        [slot = slot_, run] { return slot.SuccessRun.load() == run; });
}

bool SnipeRun::Stopped() const {
    return !IsCurrentRun(slot_, run_);
}

std::chrono::milliseconds SnipeRun::Step() const {
    return std::chrono::milliseconds(std::max(0, slot_.Interval.load())) + state_.Snipe.LaunchGap;
}

void SnipeRun::StayAwake() {
    awake_.emplace("a snipe task runs", toldAlready_);
}

void SnipeRun::Finish(RunEndReason reason, const std::string& why) {
    EndRun(state_, slot_, run_);
    if (reason == RunEndReason::Stopped || !why.empty()) {
        pacing_->EndWaits();
    }
    const bool announce = slot_.EndedBySuccessRun.load() != run_;
    const std::string said = why.empty() ? ExitMessage(task_) : why;
    report_->LaunchingOver(reason, announce ? said : std::string());
    if (announce) {
        ShowMessage(said);
    }
}

bool SnipeRun::Launch(int cycle, std::optional<AttemptInput> input) {
    if (Threads().Stopping()) {
        // The program is ending: no message, nothing more to launch.
        report_->LaunchingOver(RunEndReason::Stopped);
        return false;
    }
    if (const RunOrders::Halt halt = orders_->Halted(); halt.Why != RunOrders::Refusal::None) {
        Finish(RunOrders::EndReasonOf(halt.Why), halt.Text);
        return false;
    }
    if (Stopped()) {
        Finish(RunEndReason::Stopped); // by the button or by a success
        return false;
    }
    if (!input || pacing_->Removed(input->Api.InterFaceName)) {
        return true;
    }
    if (start_) {
        input->SinceMomentMs = SinceMomentMs(*start_, std::chrono::system_clock::now());
    }
    SetPortText(slot_.CountLabel, std::to_string(++launched_));
    const int64_t attempt =
        report_->Launched(input->Domain, input->Api.InterFaceName, input->SinceMomentMs);
    // Shared, not copied, by the thread that sends it.
    const auto shared = std::make_shared<const AttemptInput>(std::move(*input));
    const std::function<void()> work = [&state = state_, task = task_, cycle, run = run_,
                                        report = report_, attempt, shared, pacing = pacing_] {
        SnipeWorker(state, task, cycle, run, report, attempt, *shared, pacing);
    };
    if (!(standby_ != nullptr && standby_->Run(work)) && !Threads().Start(work)) {
        EndWithoutThread(*shared, attempt);
        return false;
    }
    if (limit_ > 0 && launched_ >= limit_) {
        Finish(RunEndReason::LimitReached);
        return false;
    }
    return true;
}

void SnipeRun::EndWithoutThread(const AttemptInput& input, int64_t attempt) {
    RegistrationReply none;
    none.Reason = NoThreadMessage(task_);
    report_->Finished(
        AttemptFinishedEvent(input.Domain, input.Api, attempt, none, AttemptVerdict::Unknown));
    const bool ended = EndRun(state_, slot_, run_) && !Threads().Stopping();
    report_->LaunchingOver(RunEndReason::Stopped, ended ? NoThreadMessage(task_) : std::string());
    if (ended) {
        ShowMessage(NoThreadMessage(task_));
    }
}

void SnipeRun::TellHeld() {
    // Also after the run's end or a stop: its last requests still leave.
    Threads().SleepFor(kBurstLeaves);
    report_->ReleaseEvents();
    MarkHandedOver(*start_);
}

bool SnipeRun::LaunchBurst() {
    const struct TellAtTheEnd {
        SnipeRun& Run;
        ~TellAtTheEnd() { Run.TellHeld(); }
    } atTheEnd{*this};
    const auto stopped = [this] { return Stopped(); };
    const size_t count = start_->Interfaces.size();
    for (int burst = 0; burst < start_->BurstCount; ++burst) {
        for (size_t i = 0; i < count; ++i) {
            if (burst > 0 || i > 0) {
                state_.Snipe.SleepUntil(BurstLaunchAt(*start_, burst, i), stopped);
            }
            const PreparedInterface& prepared = start_->Interfaces[i];
            const auto place = static_cast<size_t>(burst);
            const int64_t row = place < prepared.Rows.size() ? prepared.Rows[place] : 0;
            if (start_->Orders && row != 0) {
                start_->Orders->Take(row);
            }
            if (!Launch(burst + 1,
                        AttemptInput{
                            prepared.Api, start_->Domain, prepared.Requests[place], {}, row})) {
                return false;
            }
            const bool last = burst + 1 == start_->BurstCount && i + 1 == count;
            const auto next = i + 1 < count ? BurstLaunchAt(*start_, burst, i + 1)
                                            : BurstLaunchAt(*start_, burst + 1, 0);
            if (!last && next - BurstLaunchAt(*start_, burst, i) > kBurstLeaves) {
                TellHeld();
                report_->HoldEvents(3 * static_cast<size_t>(start_->BurstCount) * count);
            }
        }
    }
    return true;
}

bool SnipeRun::FireBurst() {
    if (!start_) {
        return true;
    }
    if (!LaunchBurst()) {
        return false;
    }
    const auto stopped = [this] { return Stopped(); };
    StayAwake();
    firstPacedCycle_ = start_->BurstCount + 1;
    launchAt_ = Clock::now() + Step();
    Threads().SleepUntil(launchAt_, stopped);
    return true;
}

void SnipeRun::LaunchPaced(const std::vector<int>& positions) {
    if (!start_) {
        StayAwake();
    }
    const auto stopped = [this] { return Stopped(); };
    for (int cycle = firstPacedCycle_; cycle <= kLastCycle; ++cycle) {
        const int32_t launchedBefore = launched_;
        for (const int position : positions) {
            auto input = CopyAttemptInput(state_, slot_, position);
            if (!input || pacing_->Removed(input->Api.InterFaceName)) {
                continue; // gone from the array, or taken out of the run by its registrar
            }
            if (!Launch(cycle, std::move(input))) {
                return;
            }
            // The next launch is fixed from this launch's planned moment, so the time the
            // launches themselves take never adds up. After a stall longer than a whole step
            // (a suspended machine) the schedule restarts from now instead of firing a burst.
            launchAt_ += Step();
            const auto now = Clock::now();
            if (now > launchAt_ + Step()) {
                launchAt_ = now;
            }
            Threads().SleepUntil(launchAt_, stopped);
        }
        if (launched_ == launchedBefore) {
            Finish(RunEndReason::NoInterfaceLeft); // every one was refused by its registrar
            return;
        }
    }
    EndRun(state_, slot_, run_);
    report_->LaunchingOver(RunEndReason::LimitReached);
}

} // namespace regsniper
