// A peer that closes a connection or a pipe we write to must end that write, not the program.
#pragma once

namespace regsniper {

// Linux: SIGPIPE is ignored, so such a write fails with EPIPE. Windows has no such signal.
void IgnoreBrokenPipes();

} // namespace regsniper
