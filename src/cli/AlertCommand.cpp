// regsniper-cli alert test: a test message to every enabled alert target, one result line each.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "core/alerts/AlertDelivery.h"
#include "core/runtime/ThreadRegistry.h"

#include <chrono>
#include <cstdio>
#include <future>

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
    std::vector<std::shared_ptr<std::promise<AlertResult>>> results;
    for (const auto& target : targets) {
        auto result = std::make_shared<std::promise<AlertResult>>();
        results.push_back(result);
        if (!Threads().Start([target, alert, delivery, result] {
                result->set_value(DeliverAlert(target, alert, delivery));
            })) {
            result->set_value(AlertResult{target.Name, false, 0, "the program is ending"});
        }
    }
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
