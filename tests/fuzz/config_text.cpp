// The system.xml reader on any text: a damaged or hand-edited file must load without a crash,
// a memory error or undefined behaviour, and whatever it loads must write back out.
#include "core/interfaces/ConfigText.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const regsniper::ConfigContents contents = regsniper::ReadConfigText(text);
    regsniper::WriteConfigText(contents.Interfaces, contents.SkinIndex);
    return 0;
}
