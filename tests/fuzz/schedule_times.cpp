// The scheduled start reads its four list texts (month, day, hour, minute) as numbers and finds
// the moment to wait for. Any texts, at any arming moment a real clock can show, give either
// no moment or one that a clock can reach, in the arming year or the next.
#include "core/snipe/ScheduledStart.h"
#include "core/text/Numbers.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace regsniper;
    FuzzedDataProvider input(data, size);
    LocalTime armedAt;
    armedAt.Year = input.ConsumeIntegralInRange(1970, 9999);
    armedAt.Month = input.ConsumeIntegralInRange(1, 12);
    armedAt.Day = input.ConsumeIntegralInRange(1, DaysInMonth(armedAt.Year, armedAt.Month));
    armedAt.Hour = input.ConsumeIntegralInRange(0, 23);
    armedAt.Minute = input.ConsumeIntegralInRange(0, 59);
    armedAt.Second = input.ConsumeIntegralInRange(0, 59);
    ScheduleTexts texts;
    texts.Month = input.ConsumeRandomLengthString(16);
    texts.Day = input.ConsumeRandomLengthString(16);
    texts.Hour = input.ConsumeRandomLengthString(16);
    texts.Minute = input.ConsumeRemainingBytesAsString();

    const auto target = ScheduleTarget(armedAt, ReadNumber(texts.Month), ReadNumber(texts.Day),
                                       ReadNumber(texts.Hour), ReadNumber(texts.Minute));
    if (target && (target->Year < armedAt.Year || target->Year > armedAt.Year + 1 ||
                   target->Month < 1 || target->Month > 12 || target->Day < 1 ||
                   target->Day > DaysInMonth(target->Year, target->Month) || target->Hour < 0 ||
                   target->Hour > 23 || target->Minute < 0 || target->Minute > 59)) {
        std::abort();
    }
    return 0;
}
