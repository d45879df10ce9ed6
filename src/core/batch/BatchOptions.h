// The fixed figures of the batch engine, held in the state so tests can shorten them. Set them
// before the batch starts; the program never changes them.
#pragma once
#include <chrono>

namespace regsniper {

struct BatchOptions {
    // Added to the batch interval between two launches.
    std::chrono::milliseconds LaunchGap{100};
};

} // namespace regsniper
