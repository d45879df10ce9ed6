// The watcher's figures in the Prometheus text exposition format (version 0.0.4): the targets
// by state, the look-ups and the orders by result, the clock offset, the age of the last poll
// and of the last clock check, and whether it is healthy.
#pragma once
#include "core/watch/WatchSnapshot.h"

#include <cstdint>
#include <string>

namespace regsniper {

inline constexpr const char* kMetricsContentType = "text/plain; version=0.0.4; charset=utf-8";

std::string MetricsText(const WatchSnapshot& snapshot, int64_t nowMs);

} // namespace regsniper
