// Shortened HTTP time-outs for one test; the defaults come back at scope end.
#pragma once
#include "core/interfaces/HttpClient.h"

namespace regsniper::test {

class ScopedTimeouts {
public:
    explicit ScopedTimeouts(const HttpTimeouts& timeouts) { SetHttpTimeouts(timeouts); }
    ~ScopedTimeouts() { SetHttpTimeouts(HttpTimeouts{}); }
    ScopedTimeouts(const ScopedTimeouts&) = delete;
    ScopedTimeouts& operator=(const ScopedTimeouts&) = delete;
};

} // namespace regsniper::test
