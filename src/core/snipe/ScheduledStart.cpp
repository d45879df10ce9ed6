#include "core/snipe/ScheduledStart.h"

#include "core/shell/CMainApp.h"
#include "core/shell/ThreadRegistry.h"
#include "core/snipe/SnipeTask.h"
#include "core/text/Numbers.h"

namespace regsniper {

std::string PressScheduleButton(const ScheduleTexts& texts) {
    Int32Flag& toggle = App().State.ScheduleToggle;
    if (toggle.load() % 2 == 0) {
        const int32_t armed = toggle.fetch_add(1) + 1;
        Threads().Start([armed, texts] { ScheduledStartThread(armed, texts); });
        return std::string(kDisarmCaption);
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

void ScheduledStartThread(int32_t armedToggle, ScheduleTexts texts) {
    AppState& state = App().State;
    const SnipeOptions& options = state.Snipe;
    // Arming stops a running task 1; the timer starts it again at the set moment.
    state.Task1Running.store(0);
    Threads().WakeAll();
    const auto target =
        ScheduleTarget(options.LocalClock(), ReadNumber(texts.Month), ReadNumber(texts.Day),
                       ReadNumber(texts.Hour), ReadNumber(texts.Minute));
    const auto disarmed = [&] { return state.ScheduleToggle.load() != armedToggle; };
    for (int64_t poll = 0; poll < options.SchedulePollLimit; ++poll) {
        if (disarmed() || Threads().Stopping()) {
            return;
        }
        if (target && options.LocalClock() >= *target) {
            StartTask(1);
            StartTask(2);
            return;
        }
        Threads().SleepFor(options.SchedulePoll, disarmed);
    }
}

} // namespace regsniper
