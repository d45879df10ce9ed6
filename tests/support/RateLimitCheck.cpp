/*
 * Sets up a rate-limited interface on the fake registrar and judges the limit from the arrival
 * times the registrar noted. ArrivalsOf picks one interface's requests by their target and sorts
 * them, and FirstTooEarly compares each with the earliest time its position allows.
 */
#include "support/RateLimitCheck.h"

#include <algorithm>

namespace regsniper::test {

ApiInfo LimitedInterface(const FakeRegistrar& registrar, const std::string& name,
                         int32_t perWindow) {
    ApiInfo api;
    api.InterFaceName = name;
    api.CommonUrl = registrar.Url("/" + name + "?domain=$DOMAIN$");
    api.SuccessValue = "OK";
    api.FailureValue = kTakenReply;
    api.Options.MaxPerSecond = perWindow;
    return api;
}

size_t RequestsTo(const FakeRegistrar& registrar, const std::string& name) {
    // The closing "?" keeps a name from matching longer ones: "/a?" does not count requests to
    // "/ab?".
    return ArrivalsOf(registrar, "/" + name + "?").size();
}

std::vector<std::chrono::steady_clock::time_point> ArrivalsOf(const FakeRegistrar& registrar,
                                                              std::string_view targetHead) {
    std::vector<std::chrono::steady_clock::time_point> times;
    for (const auto& request : registrar.Requests()) {
        if (request.Target.starts_with(targetHead)) {
            times.push_back(request.Arrival);
        }
    }
    // FirstTooEarly takes the index as the arrival rank, so its input must be in time order.
    std::sort(times.begin(), times.end());
    return times;
}

std::string FirstTooEarly(const std::vector<std::chrono::steady_clock::time_point>& arrivals,
                          std::chrono::steady_clock::time_point start, int perWindow,
                          std::chrono::milliseconds window) {
    for (size_t i = 0; i < arrivals.size(); ++i) {
        // The integer division gives the window number: with 3 per 1000 ms, requests 0 to 2 may
        // come at once and 3 to 5 not before 1000 ms. perWindow must be above 0, as it divides.
        const auto earliest = static_cast<int64_t>(i / static_cast<size_t>(perWindow)) * window;
        const auto came =
            std::chrono::duration_cast<std::chrono::milliseconds>(arrivals[i] - start);
        if (came < earliest) {
            return "request " + std::to_string(i) + " came " + std::to_string(came.count()) +
                   " ms after the start";
        }
    }
    return {};
}

} // namespace regsniper::test
