/*
 * Builds a flat list of key and value strings in two steps: first the switches that turn the
 * targets on, then the addresses, credentials and retry pause they work with. The addresses are
 * read from the fake passed in, so the list is useful only while that same fake exists.
 */
#include "support/ChatAlertSettings.h"

namespace regsniper::test {

std::vector<std::pair<std::string, std::string>>
ChatAlertSettings(const FakeChatServices& fake, const std::string& dingTalkSecret,
                  const std::string& feishuSecret) {
    std::vector<std::pair<std::string, std::string>> settings;
    // For "telegram" this adds alert_telegram = "1".
    for (const char* name : {"webhook", "dingtalk", "wecom", "feishu", "telegram"}) {
        settings.emplace_back(std::string("alert_") + name, "1");
    }
    // The secrets must equal the ones the fake was built with, or it refuses the signatures made
    // from them.
    settings.insert(settings.end(), {{"alert_webhook_url", fake.WebhookUrl()},
                                     {"alert_dingtalk_url", fake.DingTalkUrl()},
                                     {"alert_dingtalk_secret", dingTalkSecret},
                                     {"alert_wecom_url", fake.WeComUrl()},
                                     {"alert_feishu_url", fake.FeishuUrl()},
                                     {"alert_feishu_secret", feishuSecret},
                                     {"alert_telegram_api", fake.TelegramApi()},
                                     {"alert_telegram_token", FakeChatServices::kTelegramToken},
                                     {"alert_telegram_chat_id", FakeChatServices::kTelegramChat},
                                     {"alert_retry_pause_ms", "1"}});
    return settings;
}

} // namespace regsniper::test
