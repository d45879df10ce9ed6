// A socket bound to an ephemeral port of 127.0.0.1, for the fake servers.
#pragma once
#include "core/platform/Sockets.h"

namespace regsniper::test {

// SOCK_STREAM (listening) or SOCK_DGRAM; sets `port`. Throws when no port can be had.
NativeSocket BindLoopback(int type, int& port);

} // namespace regsniper::test
