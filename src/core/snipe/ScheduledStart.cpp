#include "core/snipe/ScheduledStart.h"

#include "core/app/AppState.h"
#include "core/runtime/Messages.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/snipe/DropMoment.h"
#include "core/snipe/SnipeTask.h"
#include "core/text/Numbers.h"

namespace regsniper {

namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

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
    armed.Moment = {ReadNumber(texts.Month),  ReadNumber(texts.Day),    ReadNumber(texts.Hour),
                    ReadNumber(texts.Minute), ReadNumber(texts.Second), ReadNumber(texts.Millisecond)};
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

// Starts both tasks before anything is said: a refusal of task 1 waiting in its box must not
// hold task 2 back.
void StartBothTasks(AppState& state) {
    const std::string refusals[] = {TryStartTask(state, 1), TryStartTask(state, 2)};
    for (const std::string& refusal : refusals) {
        if (!refusal.empty()) {
            ShowMessage(refusal);
        }
    }
}

// The timer thread of the arming that made ScheduleToggle `armed`.
void ScheduledStartThread(AppState& state, int32_t armed, const ArmedMoment& moment) {
    const auto disarmed = [&] { return state.ScheduleToggle.load() != armed; };
    const auto firesAt = FiringDeadline(moment.At, moment.Lead, {});
    const WakeReason wake = state.Snipe.SleepUntil(firesAt, disarmed);
    state.ScheduleView.Clear(armed);
    if (wake == WakeReason::Reached && !disarmed()) {
        StartBothTasks(state);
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
