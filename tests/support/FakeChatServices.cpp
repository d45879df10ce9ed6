#include "support/FakeChatServices.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>
#include <cstdlib>

namespace regsniper::test {

namespace {

using Json = nlohmann::json;

// Written here from the services' documentation, independently of the program's own signing.
std::string Base64HmacSha256(const std::string& key, const std::string& message) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length);
    std::string out(4 * ((length + 2) / 3) + 1, '\0');
    out.resize(static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                                   digest, static_cast<int>(length))));
    return out;
}

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool IsText(const Json& body, const char* outer, const char* inner) {
    return body.contains(outer) && body[outer].is_object() && body[outer].contains(inner) &&
           body[outer][inner].is_string() && !body[outer][inner].get<std::string>().empty();
}

void Reply(httplib::Response& response, const Json& body, int status = 200) {
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

} // namespace

FakeChatServices::FakeChatServices(std::string dingTalkSecret, std::string feishuSecret)
    : dingTalkSecret_(std::move(dingTalkSecret)), feishuSecret_(std::move(feishuSecret)),
      server_(std::make_unique<httplib::Server>()) {
    server_->Post("/webhook", [this](const httplib::Request& request, httplib::Response& reply) {
        const Json body = Json::parse(request.body, nullptr, false);
        const bool ok = body.is_object() && body.contains("domain") && body.contains("interface") &&
                        body.contains("time") && body.contains("verdict");
        Record({"webhook", ok, request.body, request.body});
        reply.status = ok ? 200 : 400;
    });
    // DingTalk: POST /robot/send?access_token=...[&timestamp=ms&sign=...], {"msgtype":"text",
    // "text":{"content":...}}; every answer is HTTP 200 with errcode 0 or the refusal's code.
    server_->Post("/robot/send", [this](const httplib::Request& request, httplib::Response& reply) {
        const Json body = Json::parse(request.body, nullptr, false);
        if (request.get_param_value("access_token") != kDingTalkToken) {
            Record({"dingtalk", false, "", request.body});
            return Reply(reply, {{"errcode", 300001}, {"errmsg", "token is not exist"}});
        }
        if (!dingTalkSecret_.empty()) {
            const std::string timestamp = request.get_param_value("timestamp");
            const bool fresh =
                !timestamp.empty() && std::llabs(NowMs() - std::atoll(timestamp.c_str())) < 3600000;
            // httplib has already URL-decoded the query value.
            const std::string expected =
                Base64HmacSha256(dingTalkSecret_, timestamp + "\n" + dingTalkSecret_);
            if (!fresh || request.get_param_value("sign") != expected) {
                Record({"dingtalk", false, "", request.body});
                return Reply(reply, {{"errcode", 310000}, {"errmsg", "sign not match"}});
            }
        }
        if (!body.is_object() || body.value("msgtype", "") != "text" ||
            !IsText(body, "text", "content")) {
            Record({"dingtalk", false, "", request.body});
            return Reply(reply, {{"errcode", 40035}, {"errmsg", "缺少参数 json"}});
        }
        Record({"dingtalk", true, body["text"]["content"], request.body});
        Reply(reply, {{"errcode", 0}, {"errmsg", "ok"}});
    });
    // WeCom: POST /cgi-bin/webhook/send?key=..., the same text message as DingTalk.
    server_->Post(
        "/cgi-bin/webhook/send", [this](const httplib::Request& request, httplib::Response& reply) {
            const Json body = Json::parse(request.body, nullptr, false);
            if (request.get_param_value("key") != kWeComKey) {
                Record({"wecom", false, "", request.body});
                return Reply(reply, {{"errcode", 93000}, {"errmsg", "invalid webhook url"}});
            }
            if (!body.is_object() || body.value("msgtype", "") != "text" ||
                !IsText(body, "text", "content")) {
                Record({"wecom", false, "", request.body});
                return Reply(reply, {{"errcode", 40008}, {"errmsg", "invalid message type"}});
            }
            Record({"wecom", true, body["text"]["content"], request.body});
            Reply(reply, {{"errcode", 0}, {"errmsg", "ok"}});
        });
    // Feishu: POST /open-apis/bot/v2/hook/<hook>, {"timestamp":"s","sign":...,"msg_type":"text",
    // "content":{"text":...}}; the sign is HMAC-SHA256 keyed by "timestamp\nsecret" of nothing.
    server_->Post(R"(/open-apis/bot/v2/hook/([^/]+))", [this](const httplib::Request& request,
                                                              httplib::Response& reply) {
        const Json body = Json::parse(request.body, nullptr, false);
        if (request.matches[1] != kFeishuHook || !body.is_object()) {
            Record({"feishu", false, "", request.body});
            return Reply(reply, {{"code", 19001},
                                 {"msg", "param invalid: incoming webhook "
                                         "access token invalid"}});
        }
        if (!feishuSecret_.empty()) {
            const std::string timestamp =
                body.contains("timestamp") && body["timestamp"].is_string() ? body["timestamp"]
                                                                            : "";
            const bool fresh = !timestamp.empty() &&
                               std::llabs(NowMs() / 1000 - std::atoll(timestamp.c_str())) < 3600;
            const std::string expected = Base64HmacSha256(timestamp + "\n" + feishuSecret_, "");
            if (!fresh || body.value("sign", "") != expected) {
                Record({"feishu", false, "", request.body});
                return Reply(reply, {{"code", 19021},
                                     {"msg", "sign match fail or timestamp is not within one "
                                             "hour from current time"}});
            }
        }
        if (body.value("msg_type", "") != "text" || !IsText(body, "content", "text")) {
            Record({"feishu", false, "", request.body});
            return Reply(reply, {{"code", 9499}, {"msg", "Bad Request"}});
        }
        Record({"feishu", true, body["content"]["text"], request.body});
        Reply(reply, {{"code", 0}, {"msg", "success"}, {"data", Json::object()}});
    });
    // Telegram: POST /bot<token>/sendMessage with {"chat_id":...,"text":...}.
    server_->Post(R"(/bot([^/]+)/sendMessage)", [this](const httplib::Request& request,
                                                       httplib::Response& reply) {
        const Json body = Json::parse(request.body, nullptr, false);
        if (request.matches[1] != kTelegramToken) {
            Record({"telegram", false, "", request.body});
            return Reply(
                reply, {{"ok", false}, {"error_code", 401}, {"description", "Unauthorized"}}, 401);
        }
        if (!body.is_object() || body.value("chat_id", "") != kTelegramChat ||
            !body.contains("text") || !body["text"].is_string()) {
            Record({"telegram", false, "", request.body});
            return Reply(reply,
                         {{"ok", false},
                          {"error_code", 400},
                          {"description", "Bad Request: chat not found"}},
                         400);
        }
        Record({"telegram", true, body["text"], request.body});
        Reply(reply, {{"ok", true}, {"result", {{"message_id", 1}}}});
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        throw std::runtime_error("fake chat services: cannot bind to 127.0.0.1");
    }
    listener_ = std::thread([this] { server_->listen_after_bind(); });
    for (int i = 0; i < 500 && !server_->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

FakeChatServices::~FakeChatServices() {
    server_->stop();
    listener_.join();
}

std::string FakeChatServices::WebhookUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/webhook";
}

std::string FakeChatServices::DingTalkUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) +
           "/robot/send?access_token=" + kDingTalkToken;
}

std::string FakeChatServices::WeComUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/cgi-bin/webhook/send?key=" + kWeComKey;
}

std::string FakeChatServices::FeishuUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/open-apis/bot/v2/hook/" + kFeishuHook;
}

std::string FakeChatServices::TelegramApi() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void FakeChatServices::Record(Received received) {
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(received));
}

std::vector<FakeChatServices::Received> FakeChatServices::Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

bool FakeChatServices::WaitFor(size_t count) const {
    for (int i = 0; i < 1000; ++i) {
        if (Messages().size() >= count) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace regsniper::test
