#include "core/snipe/ScheduledStart.h"

#include "core/app/AppState.h"
#include "core/platform/SleepInhibitor.h"
#include "core/runtime/Messages.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/snipe/DropMoment.h"
#include "core/snipe/MomentStart.h"
#include "core/snipe/SnipeTask.h"
#include "core/snipe/SntpClient.h"
#include "core/text/Numbers.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace regsniper {

namespace {

using namespace std::chrono;

// What one arming waits for, read from the page's texts when the button was pressed.
struct ArmedMoment {
    DropMoment Moment;
    system_clock::time_point At; // the moment itself on the real-time clock
    milliseconds Lead{0};
};

// Reads and places the moment of `texts` seen from `now`; empty with `error` set when it can
// never fire or the lead is out of range.
std::optional<ArmedMoment> ReadArmedMoment(const ScheduleTexts& texts, const LocalTime& now,
                                           std::string& error) {
    ArmedMoment armed;
    armed.Moment = {ReadNumber(texts.Month),  ReadNumber(texts.Day),
                    ReadNumber(texts.Hour),   ReadNumber(texts.Minute),
                    ReadNumber(texts.Second), ReadNumber(texts.Millisecond)};
    if (!CheckDropMomentFields(armed.Moment, error)) {
        return std::nullopt;
    }
    const auto lead = ParseLead(texts.LeadMs.empty() ? "0" : texts.LeadMs, error);
    const auto placed = lead ? PlaceDropMoment(armed.Moment, now, error) : std::nullopt;
    if (!placed) {
        return std::nullopt;
    }
    armed.At = ToRealTime(*placed);
    armed.Lead = *lead;
    return armed;
}

using Starts = std::array<std::shared_ptr<MomentStart>, 2>;

// Both tasks made ready for the moment (see MomentStart), their warm connections opened.
Starts PrepareBothTasks(AppState& state, const ArmedMoment& moment,
                        system_clock::time_point firesAt) {
    Starts starts;
    for (int task = 1; task <= 2; ++task) {
        auto start = std::make_shared<MomentStart>(MomentOfSettings(state, moment.At, firesAt));
        PrepareTask(state, task, *start, Preparing::Ahead);
        starts[static_cast<size_t>(task - 1)] = std::move(start);
    }
    return starts;
}

// A task with something to start waits for the moment on threads of its own (PoiseTask) and
// starts itself; its entry in `starts` is taken, and given back as one of the poised. The others
// are left to StartBothTasks.
std::vector<std::shared_ptr<MomentStart>> PoiseBothTasks(AppState& state, Starts& starts,
                                                         const std::function<bool()>& disarmed) {
    std::vector<std::shared_ptr<MomentStart>> poised;
    for (int task = 1; task <= 2; ++task) {
        auto& start = starts[static_cast<size_t>(task - 1)];
        if (!start->Interfaces.empty() && PoiseTask(state, task, start, disarmed)) {
            poised.push_back(std::move(start));
        }
    }
    return poised;
}

// Starts the tasks that were not poised before anything is said: a refusal of task 1 waiting in
// its box must not hold task 2 back. A task whose domain or interfaces changed since the
// preparation is made ready again first. The poised tasks' bursts go out first: nothing here
// (a refusal's events and message, a preparation at the moment) competes with their sends.
void StartBothTasks(AppState& state, Starts& starts,
                    const std::vector<std::shared_ptr<MomentStart>>& poised) {
    for (const auto& start : poised) {
        AwaitHandedOver(*start);
    }
    std::string refusals[2];
    for (int task = 1; task <= 2; ++task) {
        auto& start = starts[static_cast<size_t>(task - 1)];
        if (!start) {
            continue;
        }
        RefreshAtTheMoment(state, task, *start);
        refusals[task - 1] = TryStartTask(state, task, start);
    }
    for (const std::string& refusal : refusals) {
        if (!refusal.empty()) {
            ShowMessage(refusal);
        }
    }
}

// A note in the log of each task that has a domain (the ones the moment may start).
void TellTasks(AppState& state, const std::string& note) {
    for (int task = 1; task <= 2; ++task) {
        TaskSlot slot = state.Task(task);
        bool hasDomain = false;
        {
            std::lock_guard lock(state.TasksLock);
            hasDomain = !slot.Domain.Domain.empty();
        }
        if (hasDomain) {
            AppendTaskNote(state, task, note + "\r\n");
        }
    }
}

// The clock check of the `ntp_server` setting, when there is one and time for it before the
// moment: the offset measured, or nothing (the clock is left as it is) with the reason logged.
std::optional<microseconds> CheckClock(AppState& state, system_clock::time_point firesAt) {
    const std::string server = state.Settings.Get("ntp_server");
    if (server.empty() || system_clock::now() + kSntpTimeout >= firesAt) {
        return std::nullopt;
    }
    const SntpResult result = QuerySntp(server);
    if (result.Status != SntpStatus::Ok) {
        TellTasks(state, "时钟检查失败,按本机时钟定时: " + result.Error);
        return std::nullopt;
    }
    TellTasks(state, "时钟偏差 " + FormatClockOffset(result.Offset));
    return result.Offset;
}

// The timer thread of the arming that made ScheduleToggle `armed`: keeps the machine awake,
// makes both tasks ready `prepare_seconds` before the moment (clock check first) and poises
// them, then sleeps to the moment and starts those it could not poise. A disarm or the stop
// ends every wait, and the connections held for the moment close.
void ScheduledStartThread(AppState& state, int32_t armed, const ArmedMoment& moment) {
    const std::function<bool()> disarmed = [&state, armed] {
        return state.ScheduleToggle.load() != armed;
    };
    const SleepInhibitor awake("a scheduled start is armed", state.SleepInhibitorWarned);
    state.ScheduleView.Update(armed, [&](ArmedScheduleView& view) {
        view.SleepHeld = awake.Held();
        view.SleepUnavailable = !awake.Held();
    });
    if (!awake.Warning().empty()) {
        TellTasks(state, awake.Warning());
    }
    auto firesAt = FiringDeadline(moment.At, moment.Lead, {});
    const auto prepareAt =
        firesAt - seconds(std::max(0, state.Settings.GetNumber("prepare_seconds")));
    Starts starts;
    std::vector<std::shared_ptr<MomentStart>> poised;
    WakeReason wake = state.Snipe.SleepUntil(prepareAt, disarmed);
    if (wake == WakeReason::Reached) {
        if (const auto offset = CheckClock(state, firesAt)) {
            firesAt = FiringDeadline(moment.At, moment.Lead, *offset);
            state.ScheduleView.Update(armed, [&](ArmedScheduleView& view) {
                view.FiresAt = firesAt;
                view.ClockOffset = duration_cast<milliseconds>(*offset);
            });
        }
        starts = PrepareBothTasks(state, moment, firesAt);
        poised = PoiseBothTasks(state, starts, disarmed);
        state.ScheduleView.Update(armed, [](ArmedScheduleView& view) { view.Prepared = true; });
        wake = state.Snipe.SleepUntil(firesAt, disarmed);
    }
    state.ScheduleView.Clear(armed);
    if (wake == WakeReason::Reached && !disarmed()) {
        StartBothTasks(state, starts, poised);
    }
}

} // namespace

std::string PressScheduleButton(AppState& state, const ScheduleTexts& texts) {
    Int32Flag& toggle = state.ScheduleToggle;
    if (toggle.load() % 2 != 0) {
        toggle.fetch_add(1);
        state.ScheduleView.Clear();
        Threads().WakeAll();
        return std::string(kArmCaption);
    }
    std::string error;
    const auto moment = ReadArmedMoment(texts, state.Snipe.LocalClock(), error);
    if (!moment) {
        ShowMessage(error);
        return std::string(kArmCaption);
    }
    const int32_t armed = toggle.fetch_add(1) + 1;
    ArmedScheduleView view;
    view.MomentText = FormatDropMoment(moment->Moment);
    view.FiresAt = FiringDeadline(moment->At, moment->Lead, {});
    state.ScheduleView.Set(armed, view);
    if (Threads().Start(
            [&state, armed, moment = *moment] { ScheduledStartThread(state, armed, moment); })) {
        return std::string(kDisarmCaption);
    }
    toggle.fetch_add(1); // no timer: disarmed again
    state.ScheduleView.Clear(armed);
    if (!Threads().Stopping()) {
        ShowMessage("定时启动无法启动线程");
    }
    return std::string(kArmCaption);
}

std::optional<ArmedScheduleView> ArmedSchedule(const AppState& state) {
    return state.ScheduleView.Get();
}

std::optional<LocalTime> ScheduleTarget(const LocalTime& armedAt, int month, int day, int hour,
                                        int minute) {
    LocalTime target{armedAt.Year, month, day, hour, minute, 0};
    LocalTime sixMonthsBack = armedAt;
    sixMonthsBack.Month -= 6;
    if (sixMonthsBack.Month < 1) {
        sixMonthsBack.Month += 12;
        --sixMonthsBack.Year;
    }
    if (target < sixMonthsBack) {
        ++target.Year;
    }
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(target.Year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59) {
        return std::nullopt;
    }
    return target;
}

} // namespace regsniper
