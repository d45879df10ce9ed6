// --listen and --listen-token of `watch run`: where the watcher's health and metrics pages are
// served, and the token they ask for (the option, else the setting watch_listen_token, which
// REGSNIPER_WATCH_LISTEN_TOKEN overrides).
#pragma once
#include "cli/CliCommand.h"
#include "core/settings/ImplementerSettings.h"
#include "core/watch/ListenAddress.h"
#include "core/watch/WatchHealthServer.h"

#include <optional>
#include <string>

namespace regsniper::cli {

OptionSpec ListenOption();
OptionSpec ListenTokenOption();

struct ListenChoice {
    std::optional<ListenAddress> Address; // none: no pages served
    std::string Token;
};

// Removes both options. A malformed address and a token without an address are usage errors.
ListenChoice TakeListenOptions(CliArgs& args);

// Serves the pages when an address was chosen, with the option's token or else the setting's,
// and says where on stderr. An address beyond loopback without a token is a usage error; false,
// with a line on stderr, when it cannot listen.
bool StartListening(WatchHealthServer& server, ListenChoice choice, const SettingsTable& settings);

} // namespace regsniper::cli
