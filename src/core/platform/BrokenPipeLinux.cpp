#include "core/platform/BrokenPipe.h"

#include <csignal>

namespace regsniper {

void IgnoreBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace regsniper
