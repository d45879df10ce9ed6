// Checks from the fake registrar's side that an interface's sends kept a rate limit, in a way no
// load on the machine can fail: a send goes out no earlier than its slot and a request arrives
// no earlier than it was sent, so the i-th request of a limit of N per window cannot arrive
// before (i / N) windows after the start. With the interfaces both engines' pacing tests use.
#pragma once
#include "core/interfaces/ApiInfo.h"
#include "support/FakeRegistrar.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace regsniper::test {

// What the pacing tests' registrar answers when a domain is not to be had.
inline constexpr const char* kTakenReply = "taken";

// An interface of `registrar` at "/NAME?domain=...": "OK" is a success, kTakenReply a failure,
// and at most `perWindow` sends go out a window (0: no limit).
ApiInfo LimitedInterface(const FakeRegistrar& registrar, const std::string& name,
                         int32_t perWindow = 0);
// The requests that came to the LimitedInterface called `name`.
size_t RequestsTo(const FakeRegistrar& registrar, const std::string& name);

// The arrival times of the requests whose target starts with `targetHead`, oldest first.
std::vector<std::chrono::steady_clock::time_point> ArrivalsOf(const FakeRegistrar& registrar,
                                                              std::string_view targetHead);

// The first request that came too early ("request 2 came 12 ms after the start"); empty when
// every one kept the limit. `start` is taken before the run.
std::string FirstTooEarly(const std::vector<std::chrono::steady_clock::time_point>& arrivals,
                          std::chrono::steady_clock::time_point start, int perWindow,
                          std::chrono::milliseconds window);

} // namespace regsniper::test
