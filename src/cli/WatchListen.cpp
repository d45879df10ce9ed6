#include "cli/WatchListen.h"

#include <cstdio>

namespace regsniper::cli {

namespace {
constexpr const char* kTokenSetting = "watch_listen_token";
} // namespace

OptionSpec ListenOption() {
    return Value("--listen", "HOST:PORT",
                 "serve /healthz and /metrics there (loopback unless a token is set)");
}

OptionSpec ListenTokenOption() {
    return Value("--listen-token", "TOKEN",
                 "bearer token every request to --listen must carry (better: the setting "
                 "watch_listen_token)");
}

ListenChoice TakeListenOptions(CliArgs& args) {
    ListenChoice choice;
    choice.Address = args.TakeParsed("--listen", [](const std::string& text, std::string& error) {
        auto address = ParseListenAddress(text, error);
        if (!address) {
            error = "--listen: " + error;
        }
        return address;
    });
    const std::optional<std::string> token = args.TakeOption("--listen-token");
    if (token && !choice.Address) {
        throw UsageError("--listen-token goes with --listen");
    }
    choice.Token = token.value_or("");
    return choice;
}

bool StartListening(WatchHealthServer& server, ListenChoice choice, const SettingsTable& settings) {
    if (!choice.Address) {
        return true;
    }
    const ListenAddress& address = *choice.Address;
    if (choice.Token.empty()) {
        choice.Token = settings.Get(kTokenSetting);
    }
    if (!address.Loopback && choice.Token.empty()) {
        throw UsageError("--listen " + address.Host +
                         " is not loopback: it needs --listen-token or the setting " +
                         kTokenSetting);
    }
    std::string error;
    if (server.Start(address, std::move(choice.Token), error) != HealthServerStatus::Listening) {
        std::fprintf(stderr, "regsniper-cli: %s\n", error.c_str());
        return false;
    }
    const bool v6 = address.Host.find(':') != std::string::npos;
    std::fprintf(stderr, "regsniper-cli: health and metrics on http://%s%s%s:%d/\n", v6 ? "[" : "",
                 address.Host.c_str(), v6 ? "]" : "", server.Port());
    return true;
}

} // namespace regsniper::cli
