/*
 * Drives iconv over a whole text, resuming after each stop: it enlarges the output when full and
 * applies the policy to input that will not convert.
 */
#include "core/text/IconvRun.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace regsniper {

namespace {

// The length of the UTF-8 sequence that starts with `lead`; 1 for a stray byte.
size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    if (lead >= 0xE0) {
        return lead <= 0xEF ? 3 : 1;
    }
    return lead >= 0xC2 && lead <= 0xDF ? 2 : 1;
}

} // namespace

std::string RunIconv(void* handle, std::string_view text, Unconvertible policy) {
    const auto cd = static_cast<iconv_t>(handle);
    // Resets the shift state, so a descriptor used for an earlier text starts afresh.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out(text.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const auto grow = [&](size_t atLeast) {
        const size_t used = static_cast<size_t>(outPtr - out.data());
        // Resizing may move the buffer, so the write position is kept as an offset and the pointer
        // rebuilt from it.
        out.resize(std::max(out.size() * 2, used + atLeast));
        outPtr = out.data() + used;
        outLeft = out.size() - used;
    };
    while (inLeft > 0) {
        // iconv advances the pointers and counts even when it fails, so each new round continues
        // after what is already converted.
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) {
            break;
        }
        if (errno == E2BIG) {
            grow(16);
            continue;
        }
        if (policy == Unconvertible::DropByte) {
            ++in;
            --inLeft;
            continue;
        }
        // One '?' for the whole character, so the registrar sees that something was lost.
        const size_t skip = std::min(inLeft, Utf8SequenceLength(static_cast<unsigned char>(*in)));
        in += skip;
        inLeft -= skip;
        if (outLeft == 0) {
            grow(1);
        }
        *outPtr++ = '?';
        --outLeft;
    }
    // Cuts off the unused zero filling.
    out.resize(static_cast<size_t>(outPtr - out.data()));
    return out;
}

} // namespace regsniper
