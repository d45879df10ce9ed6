// The update manifest is whatever page the update server returns: the version must be read
// from any bytes without a crash or an overflow.
#include "core/shell/UpdateCheck.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    regsniper::ParseManifestVersion(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
