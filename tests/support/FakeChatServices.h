// The chat services an alert goes to, on 127.0.0.1: a generic JSON webhook, a DingTalk custom
// robot, a WeCom group robot, a Feishu custom bot and the Telegram Bot API, each checking the
// request's shape (and the signature, when the robot has a secret) as its documentation
// describes it, and refusing what the real service would refuse, with the service's own kind of
// answer.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
} // namespace httplib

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
    ~FakeChatServices();
    FakeChatServices(const FakeChatServices&) = delete;
    FakeChatServices& operator=(const FakeChatServices&) = delete;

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
    std::vector<Received> Messages() const;
    // Waits (bounded) until `count` messages came.
    bool WaitFor(size_t count) const;

private:
    void Record(Received received);

    std::string dingTalkSecret_;
    std::string feishuSecret_;
    std::unique_ptr<httplib::Server> server_;
    std::thread listener_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<Received> messages_;
};

} // namespace regsniper::test
