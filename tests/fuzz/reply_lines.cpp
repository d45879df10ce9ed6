// A registrar's reply arrives in pieces cut wherever the network cut it: the lines matched
// against the success text must be the same however the body was cut.
#include "core/interfaces/ReplyLines.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    std::vector<size_t> cuts(input.ConsumeIntegralInRange<size_t>(0, 16));
    for (size_t& cut : cuts) {
        cut = input.ConsumeIntegralInRange<size_t>(0, 64);
    }
    const std::string body = input.ConsumeRemainingBytesAsString();

    std::string whole;
    regsniper::ReplyLineWriter wholeWriter(whole);
    wholeWriter.Add(body);
    wholeWriter.Finish();

    std::string pieces;
    regsniper::ReplyLineWriter piecesWriter(pieces);
    std::string_view rest = body;
    for (const size_t cut : cuts) {
        const size_t length = std::min(cut, rest.size());
        piecesWriter.Add(rest.substr(0, length));
        rest.remove_prefix(length);
    }
    piecesWriter.Add(rest);
    piecesWriter.Finish();

    if (pieces != whole || (!whole.empty() && !whole.ends_with("\r\n"))) {
        std::abort();
    }
    return 0;
}
