// What the fake registrar does to sockets its server library holds and does not hand out: reset
// one connection, widen the listening socket's backlog. Linux finds them among the process's
// descriptors; Windows gives no such list, so there neither is done (the tests that reset
// connections do not build for Windows yet).
#pragma once

namespace regsniper::test {

// Lets what was written on the connection of 127.0.0.1:`port` from the client port `peerPort`
// reach the client (bounded), then resets it.
void ResetLoopbackConnection(int port, int peerPort);

// Listens again on the socket listening on 127.0.0.1:`port`, with room for `backlog`
// connections.
void WidenLoopbackBacklog(int port, int backlog);

} // namespace regsniper::test
