#include "core/watch/WatchMetrics.h"

#include "core/runtime/OrderOutcome.h"
#include "core/watch/WatchHealth.h"

#include <array>
#include <cstdio>

namespace regsniper {

namespace {

std::string Number(double value) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.17g", value);
    return text.data();
}

void Family(std::string& out, const char* name, const char* type, const char* help) {
    out += std::string("# HELP ") + name + ' ' + help + '\n';
    out += std::string("# TYPE ") + name + ' ' + type + '\n';
}

void Sample(std::string& out, const char* name, const std::string& labels, double value) {
    out += name;
    out += labels;
    out += ' ' + Number(value) + '\n';
}

// The values are the program's own words, none with a character the format would escape.
std::string Label(const char* key, const char* value) {
    return std::string("{") + key + "=\"" + value + "\"}";
}

// A counter per word, every word present (at zero too) so that a rate never starts from a gap.
template <typename Word, size_t N>
void CountsByResult(std::string& out, const char* name, const char* help,
                    const std::array<int64_t, N>& counts, Word word) {
    Family(out, name, "counter", help);
    for (size_t place = 0; place < N; ++place) {
        Sample(out, name, Label("result", word(place)), static_cast<double>(counts[place]));
    }
}

} // namespace

std::string MetricsText(const WatchSnapshot& snapshot, int64_t nowMs) {
    std::string out;
    Family(out, "regsniper_watch_up", "gauge",
           "1 while the watch loop runs and its clock check is fresh");
    Sample(out, "regsniper_watch_up", "", HealthOf(snapshot, nowMs).Healthy ? 1 : 0);

    // Every state appears, at zero too, so a dashboard sees a state empty rather than missing.
    Family(out, "regsniper_watch_targets", "gauge", "Targets on the watch list by state");
    for (int state = 0; state <= static_cast<int>(WatchState::Removed); ++state) {
        const auto value = static_cast<WatchState>(state);
        Sample(out, "regsniper_watch_targets", Label("state", WatchStateWord(value)),
               static_cast<double>(snapshot.CountIn(value)));
    }

    CountsByResult(out, "regsniper_watch_lookups_total", "Look-ups of watched names by result",
                   snapshot.Lookups, [](size_t place) {
                       return LookupOutcomeWord(static_cast<LookupOutcome>(place));
                   });
    CountsByResult(out, "regsniper_watch_orders_total", "Orders of watched names by outcome",
                   snapshot.Orders,
                   [](size_t place) { return OrderStateName(static_cast<OrderState>(place)); });

    // Figures not known yet are left out rather than shown as a made-up zero.
    if (snapshot.ClockOffsetMs) {
        Family(out, "regsniper_watch_clock_offset_seconds", "gauge",
               "The time server's clock minus the local clock at the last check");
        Sample(out, "regsniper_watch_clock_offset_seconds", "", *snapshot.ClockOffsetMs / 1000.0);
    }
    if (snapshot.ClockCheckedMs != 0) {
        Family(out, "regsniper_watch_clock_check_age_seconds", "gauge",
               "Seconds since the last clock check that succeeded");
        Sample(out, "regsniper_watch_clock_check_age_seconds", "",
               static_cast<double>(nowMs - snapshot.ClockCheckedMs) / 1000.0);
    }
    if (snapshot.LastPollMs != 0) {
        Family(out, "regsniper_watch_last_poll_age_seconds", "gauge",
               "Seconds since the watch loop's last turn");
        Sample(out, "regsniper_watch_last_poll_age_seconds", "",
               static_cast<double>(nowMs - snapshot.LastPollMs) / 1000.0);
    }
    return out;
}

} // namespace regsniper
