// Sending one alert to one target: the desktop through D-Bus (or the fallback), a webhook by an
// HTTP POST of its JSON. At most `Tries` tries with a doubling pause between them; every failed
// try is logged with the target's own error.
#pragma once
#include "core/alerts/Alert.h"
#include "core/alerts/AlertTargets.h"

#include <chrono>
#include <string>
#include <vector>

namespace regsniper {

struct AlertDeliveryOptions {
    int Tries = 3;
    std::chrono::milliseconds FirstPause{2000};
    std::chrono::milliseconds Timeout{15000};
};

struct AlertResult {
    std::string Target;
    bool Delivered = false;
    int Tries = 0;
    std::string Error; // the last failure; for a desktop alert shown by the fallback, why
};

// The options the settings give (the retry pause), the rest as above.
AlertDeliveryOptions AlertDeliveryOptionsFrom(const SettingsTable& settings);

AlertResult DeliverAlert(const AlertTarget& target, const Alert& alert,
                         const AlertDeliveryOptions& options);

} // namespace regsniper
