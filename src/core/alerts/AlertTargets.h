// The places an alert goes, as the settings describe them: the desktop and five chat webhooks,
// each with its own switch and its own "also when a run ends without success" switch.
#pragma once
#include "core/settings/ImplementerSettings.h"

#include <string>
#include <vector>

namespace regsniper {

enum class AlertTargetKind { Desktop, Webhook, DingTalk, WeCom, Feishu, Telegram };

struct AlertTarget {
    AlertTargetKind Kind = AlertTargetKind::Desktop;
    std::string Name; // the settings' word: "desktop", "webhook", "dingtalk", ...
    bool OnEnd = false;
    std::string Url;    // the webhook address; Telegram: the Bot API address
    std::string Secret; // DingTalk and Feishu signing secret; Telegram: the bot token
    std::string ChatId; // Telegram only
};

// The targets whose switch is on, in the order above.
std::vector<AlertTarget> EnabledAlertTargets(const SettingsTable& settings);

} // namespace regsniper
