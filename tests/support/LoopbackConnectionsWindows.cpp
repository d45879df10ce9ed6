#include "support/LoopbackConnections.h"

namespace regsniper::test {

void ResetLoopbackConnection(int, int) {}

// The library's backlog of 5 stays: a burst of connections waits for the SYN to be sent again.
void WidenLoopbackBacklog(int, int) {}

} // namespace regsniper::test
