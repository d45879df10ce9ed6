#include "core/snipe/ScheduledStart.h"

#include "core/app/AppState.h"
#include "core/runtime/Messages.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/snipe/SnipeTask.h"
#include "core/text/Numbers.h"

namespace regsniper {

namespace {
// The timer thread of the arming that made ScheduleToggle `armedToggle`.
void ScheduledStartThread(AppState& state, int32_t armedToggle, const ScheduleTexts& texts) {
    const SnipeOptions& options = state.Snipe;
    const auto target =
        ScheduleTarget(options.LocalClock(), ReadNumber(texts.Month), ReadNumber(texts.Day),
                       ReadNumber(texts.Hour), ReadNumber(texts.Minute));
    const auto disarmed = [&] { return state.ScheduleToggle.load() != armedToggle; };
    for (int64_t poll = 0; poll < options.SchedulePollLimit; ++poll) {
        if (disarmed() || Threads().Stopping()) {
            return;
        }
        if (target && options.LocalClock() >= *target) {
            // Both tasks start before anything is said: a refusal of task 1 waiting in its box
            // must not hold task 2 back.
            const std::string refusals[] = {TryStartTask(state, 1), TryStartTask(state, 2)};
            for (const std::string& refusal : refusals) {
                if (!refusal.empty()) {
                    ShowMessage(refusal);
                }
            }
            return;
        }
        Threads().SleepFor(options.SchedulePoll, disarmed);
    }
}

} // namespace

std::string PressScheduleButton(AppState& state, const ScheduleTexts& texts) {
    Int32Flag& toggle = state.ScheduleToggle;
    if (toggle.load() % 2 == 0) {
        const int32_t armed = toggle.fetch_add(1) + 1;
        if (Threads().Start(
                [&state, armed, texts] { ScheduledStartThread(state, armed, texts); })) {
            return std::string(kDisarmCaption);
        }
        toggle.fetch_add(1); // no timer: disarmed again
        if (!Threads().Stopping()) {
            ShowMessage("定时启动无法启动线程");
        }
        return std::string(kArmCaption);
    }
    toggle.fetch_add(1);
    Threads().WakeAll();
    return std::string(kArmCaption);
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
