// regsniper-cli alert test: a test message to every enabled alert target, one result line each.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "core/alerts/AlertDelivery.h"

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
    std::vector<std::future<AlertResult>> results;
    for (const auto& target : targets) {
        results.push_back(std::async(std::launch::async, [&target, &alert, &delivery] {
            return DeliverAlert(target, alert, delivery);
        }));
    }
    int exitCode = 0;
    for (auto& pending : results) {
        const AlertResult result = pending.get();
        if (result.Delivered) {
            std::printf("%s: ok%s\n", result.Target.c_str(),
                        result.Error.empty() ? "" : " (tray message)");
        } else {
            std::printf("%s: failed after %d tries: %s\n", result.Target.c_str(), result.Tries,
                        result.Error.c_str());
            exitCode = 1;
        }
    }
    return exitCode;
}

const RegisterCommand registration("alert", "alert test", RunAlert);

} // namespace

} // namespace regsniper::cli
