// regsniper-cli clock: the clock check of the scheduled start, run at once: one SNTP query to
// the ntp_server setting, printing how far the local clock is off and the round trip.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "core/snipe/SntpClient.h"

#include <cstdio>

namespace regsniper::cli {

namespace {

double Milliseconds(std::chrono::microseconds value) {
    return std::chrono::duration<double, std::milli>(value).count();
}

int RunClock(const GlobalOptions& options, CliArgs& args) {
    args.ExpectEmpty();
    CliSession session(options);
    const std::string server = session.State().Settings.Get("ntp_server");
    if (server.empty()) {
        std::printf("no clock check: the ntp_server setting is empty\n");
        return 0;
    }
    std::printf("server: %s\n", server.c_str());
    const SntpResult result = QuerySntp(server);
    if (result.Status != SntpStatus::Ok) {
        std::fprintf(stderr, "clock check failed: %s\n", result.Error.c_str());
        return 1;
    }
    std::printf("offset: %+.3f ms\nround trip: %.3f ms\n", Milliseconds(result.Offset),
                Milliseconds(result.RoundTrip));
    return 0;
}

const RegisterCommand registration({
    "clock",
    "asks the ntp_server setting's time server how far this machine's clock is off",
    {},
    RunClock,
});

} // namespace

} // namespace regsniper::cli
