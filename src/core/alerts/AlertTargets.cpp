/*
 * Builds the list of alert targets from the settings. A fixed table gives each target its setting
 * names, and a target enters the list only while its `alert_<name>` switch is not zero.
 */
#include "core/alerts/AlertTargets.h"

namespace regsniper {

std::vector<AlertTarget> EnabledAlertTargets(const SettingsTable& settings) {
    struct Known {
        AlertTargetKind Kind;
        const char* Name;
        const char* UrlKey;
        const char* SecretKey;
    };
    // The row order is the order of the returned list, and so the order in which DispatchAlert
    // starts the deliveries.
    static constexpr Known kKnown[] = {
        {AlertTargetKind::Desktop, "desktop", "", ""},
        {AlertTargetKind::Webhook, "webhook", "alert_webhook_url", ""},
        {AlertTargetKind::DingTalk, "dingtalk", "alert_dingtalk_url", "alert_dingtalk_secret"},
        {AlertTargetKind::WeCom, "wecom", "alert_wecom_url", ""},
        {AlertTargetKind::Feishu, "feishu", "alert_feishu_url", "alert_feishu_secret"},
        {AlertTargetKind::Telegram, "telegram", "alert_telegram_api", "alert_telegram_token"},
    };
    std::vector<AlertTarget> targets;
    for (const auto& known : kKnown) {
        // For the row `dingtalk` the switch is `alert_dingtalk`, and `alert_dingtalk_on_end` below
        // decides whether Send keeps the target for a run that ended empty.
        const std::string key = std::string("alert_") + known.Name;
        if (settings.GetNumber(key) == 0) {
            continue;
        }
        AlertTarget target;
        target.Kind = known.Kind;
        target.Name = known.Name;
        target.OnEnd = settings.GetNumber(key + "_on_end") != 0;
        target.Url = settings.Get(known.UrlKey);
        target.Secret = settings.Get(known.SecretKey);
        if (known.Kind == AlertTargetKind::Telegram) {
            target.ChatId = settings.Get("alert_telegram_chat_id");
        }
        targets.push_back(std::move(target));
    }
    return targets;
}

} // namespace regsniper
