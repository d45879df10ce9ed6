// How the snipe page words a span of time that counts down (to the next launch, to the armed
// moment): tenths of a second under a minute, then hours, minutes and seconds, then days.
#pragma once
#include <QString>

#include <chrono>

namespace regsniper {

// "4.9 秒", "12:05", "3:02:07", "2天 03:04:05"; a span below zero reads as zero.
QString DurationText(std::chrono::milliseconds span);

} // namespace regsniper
