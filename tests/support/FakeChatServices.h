// The chat services an alert goes to, on 127.0.0.1: a generic JSON webhook, a DingTalk custom
// robot, a WeCom group robot, a Feishu custom bot and the Telegram Bot API, each checking the
// request's shape (and the signature, when the robot has a secret) as its documentation
// describes it, and refusing what the real service would refuse, with the service's own kind of
// answer.
#pragma once
#include "support/LockedList.h"
#include "support/LoopbackHttpServer.h"

#include <string>
#include <vector>

namespace regsniper::test {

class FakeChatServices {
public:
    // Credentials the fakes expect.
    static constexpr const char* kDingTalkToken = "dt-token";
    static constexpr const char* kWeComKey = "wc-key";
    static constexpr const char* kFeishuHook = "fs-hook";
    static constexpr const char* kTelegramToken = "123:tg-token";
    static constexpr const char* kTelegramChat = "-1001";

    // Secrets of the signing robots: empty means the robot signs nothing and takes no signature.
    FakeChatServices(std::string dingTalkSecret, std::string feishuSecret);

    // Addresses to put in the settings.
    std::string WebhookUrl() const;
    std::string DingTalkUrl() const;
    std::string WeComUrl() const;
    std::string FeishuUrl() const;
    std::string TelegramApi() const;

    struct Received {
        std::string Service; // "webhook", "dingtalk", "wecom", "feishu", "telegram"
        bool Accepted = false;
        std::string Text;    // the message text (generic webhook: the whole body)
        std::string RawBody; // as it came
    };
    std::vector<Received> Messages() const { return messages_.Items(); }
    // Waits (bounded) until `count` messages came.
    bool WaitFor(size_t count) const;

private:
    std::string dingTalkSecret_;
    std::string feishuSecret_;
    LockedList<Received> messages_;
    LoopbackHttpServer http_;
};

} // namespace regsniper::test
