#include "core/platform/BrokenPipe.h"

namespace regsniper {

void IgnoreBrokenPipes() {}

} // namespace regsniper
