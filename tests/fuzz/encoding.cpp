// Character-set detection and conversion on any bytes: whatever the program takes in as text
// comes out as valid UTF-8, and a cut never splits a character of valid UTF-8.
#include "core/text/Encoding.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
void Expect(bool holds) {
    if (!holds) {
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace regsniper;
    FuzzedDataProvider input(data, size);
    const size_t cut = input.ConsumeIntegralInRange<size_t>(0, 64);
    const std::string text = input.ConsumeRemainingBytesAsString();

    const bool valid = IsValidUtf8(text);
    const std::string legacy = LegacyTextToUtf8(text);
    Expect(IsValidUtf8(legacy));
    Expect(!valid || legacy == text);
    Expect(IsValidUtf8(GbkToUtf8(text)));
    Expect(IsValidUtf8(ConvertToUtf8(text, "UTF-16LE")));

    const std::string_view prefix = Utf8Prefix(text, cut);
    Expect(prefix.size() <= cut || prefix.size() == text.size());
    Expect(std::string_view(text).starts_with(prefix));
    Expect(!valid || IsValidUtf8(prefix));
    return 0;
}
