// regsniper-cli alert test: a test message to every enabled alert target, one result line each.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "core/alerts/AlertSink.h"

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <vector>

namespace regsniper::cli {

namespace {

int RunAlert(const GlobalOptions& options, CliArgs& args) {
    const auto word = args.TakePositional();
    if (!word || *word != "test") {
        throw UsageError("alert takes: test");
    }
    args.ExpectEmpty();
    CliSession session(options);
    const SettingsTable& settings = session.State().Settings;
    const auto targets = EnabledAlertTargets(settings);
    if (targets.empty()) {
        std::fprintf(stderr, "no alert target is enabled\n");
        return 1;
    }
    const Alert alert{AlertKind::Test, "", "",
                      std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count()};
    const AlertDeliveryOptions delivery = AlertDeliveryOptionsFrom(settings);
    // All targets at once, as the alerts of a run go out; results in the targets' order.
    // Shared with the delivery threads, which may still be leaving set_value when we go on.
    std::vector<std::shared_ptr<std::promise<AlertResult>>> results;
    for (size_t i = 0; i < targets.size(); ++i) {
        results.push_back(std::make_shared<std::promise<AlertResult>>());
    }
    DispatchAlert(targets, alert, delivery, [results](size_t i, const AlertResult& result) {
        results[i]->set_value(result);
    });
    int exitCode = 0;
    for (auto& pending : results) {
        const AlertResult result = pending->get_future().get();
        if (result.Delivered) {
            std::printf("%s: ok\n", result.Target.c_str());
        } else {
            std::printf("%s: failed after %d %s: %s\n", result.Target.c_str(), result.Tries,
                        result.Tries == 1 ? "try" : "tries", result.Error.c_str());
            exitCode = 1;
        }
    }
    return exitCode;
}

const RegisterCommand registration({
    "alert",
    "sends a test alert to every enabled alert target",
    {Operand("test", "the one action")},
    RunAlert,
});

} // namespace

} // namespace regsniper::cli
