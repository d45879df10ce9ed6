#include "core/platform/CharsetConversion.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace regsniper {

namespace {

const auto kClosed = reinterpret_cast<iconv_t>(-1);

} // namespace

CharsetConversion::CharsetConversion(const char* to, const char* from)
    : state_(iconv_open(to, from)) {}

CharsetConversion::~CharsetConversion() {
    if (IsOpen()) {
        iconv_close(static_cast<iconv_t>(state_));
    }
}

bool CharsetConversion::IsOpen() const {
    return state_ != kClosed;
}

std::string CharsetConversion::Run(std::string_view text, Unconvertible policy) {
    const auto cd = static_cast<iconv_t>(state_);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out(text.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const auto grow = [&](size_t atLeast) {
        const size_t used = static_cast<size_t>(outPtr - out.data());
        out.resize(std::max(out.size() * 2, used + atLeast));
        outPtr = out.data() + used;
        outLeft = out.size() - used;
    };
    while (inLeft > 0) {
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
    out.resize(static_cast<size_t>(outPtr - out.data()));
    return out;
}

} // namespace regsniper
