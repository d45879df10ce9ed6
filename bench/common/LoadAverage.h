// The machine's load average, printed by every benchmark beside its figures: a figure taken on
// a busy machine says little, and the load tells the reader how busy it was.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace regsniper::bench {

struct LoadAverage {
    double OneMinute = -1; // -1: the system would not tell
    double FiveMinutes = -1;
    double FifteenMinutes = -1;
};

inline LoadAverage CurrentLoadAverage() {
    double load[3] = {-1, -1, -1};
    if (getloadavg(load, 3) != 3) {
        return {};
    }
    return {load[0], load[1], load[2]};
}

// "load average 0.52 0.61 0.70 (1, 5, 15 min), 16 cores"
inline std::string LoadAverageText() {
    const LoadAverage load = CurrentLoadAverage();
    char text[96];
    std::snprintf(text, sizeof text, "load average %.2f %.2f %.2f (1, 5, 15 min), %ld cores",
                  load.OneMinute, load.FiveMinutes, load.FifteenMinutes,
                  sysconf(_SC_NPROCESSORS_ONLN));
    return text;
}

// One line of its own, e.g. PrintLoadAverage("at the start"): "at the start: load average ...".
inline void PrintLoadAverage(const char* when) {
    std::printf("%s: %s\n", when, LoadAverageText().c_str());
    std::fflush(stdout);
}

} // namespace regsniper::bench
