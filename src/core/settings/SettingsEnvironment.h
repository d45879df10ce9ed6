// Settings from the environment: REGSNIPER_<KEY> (the key in capitals) sets <key> for the run,
// over system.mdb and under --set. A container takes its secrets this way (from a secret store
// mounted as variables) instead of a command line anyone on the machine can read.
#pragma once
#include "core/settings/ImplementerSettings.h"

#include <string>
#include <string_view>

namespace regsniper {

// "REGSNIPER_ALERT_TELEGRAM_TOKEN" for "alert_telegram_token".
std::string EnvironmentName(std::string_view key);

// Takes every setting whose variable is set (an empty value counts: it clears the setting).
void ApplyEnvironmentSettings(SettingsTable& settings);

} // namespace regsniper
