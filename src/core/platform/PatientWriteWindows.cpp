#include "core/platform/PatientWrite.h"

#include <algorithm>
#include <io.h>

namespace regsniper {

namespace {

constexpr size_t kPiece = 4096;

} // namespace

long WritePatiently(int fd, const char* data, size_t size, int) {
    const int written = _write(fd, data, static_cast<unsigned>(std::min(size, kPiece)));
    return written < 0 ? -1 : written;
}

} // namespace regsniper
