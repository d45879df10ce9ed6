// WHOIS replies come from any server on the network: reading the four facts out of one must be
// safe on any bytes. TextBetween is also driven with markers of the input's choosing, and what
// it finds must sit right after the first start marker and right before an end marker.
#include "core/snipe/Whois.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace regsniper;
    FuzzedDataProvider input(data, size);
    const std::string start = input.ConsumeRandomLengthString(32);
    const std::string end = input.ConsumeRandomLengthString(8);
    const std::string text = input.ConsumeRemainingBytesAsString();

    std::string value = "untouched";
    if (TextBetween(text, start, end, value) == 0) {
        const size_t at = text.find(start) + start.size();
        if (text.compare(at, value.size(), value) != 0 ||
            text.compare(at + value.size(), end.size(), end) != 0) {
            std::abort();
        }
    } else if (value != "untouched") {
        std::abort();
    }

    DomainInfo record;
    record.Domain = "example.com";
    ReadWhoisReply(text, record);
    return 0;
}
