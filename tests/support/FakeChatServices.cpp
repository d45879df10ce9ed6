/*
 * Runs one loopback HTTP server whose routes play five chat services. The constructor registers
 * the routes and then starts the server; the handlers check a request and record it in messages_,
 * accepted or not, before they fill in the reply. A test that has its answer can therefore already
 * find the message in Messages(). The address methods join the server's URL with the same
 * credential constants the handlers compare against, so the two sides cannot drift apart.
 */
#include "support/FakeChatServices.h"

#include "support/Wait.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>
#include <cstdlib>
#include <optional>

namespace regsniper::test {

namespace {

using Json = nlohmann::json;

// Written here from the services' documentation, independently of the program's own signing.
std::string Base64HmacSha256(const std::string& key, const std::string& message) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length);
    // Base64 turns each started group of 3 bytes into 4 characters, plus 1 for the terminating NUL
    // that EVP_EncodeBlock writes. A 32-byte digest needs 4 * 11 + 1 = 45; the call returns 44,
    // and the resize drops the NUL.
    std::string out(4 * ((length + 2) / 3) + 1, '\0');
    out.resize(static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                                   digest, static_cast<int>(length))));
    return out;
}

// Uses the system clock because the result is compared with Unix timestamps that the sender puts
// in its request.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool IsText(const Json& body, const char* outer, const char* inner) {
    // The order of the tests matters: operator[] on a const Json must not be used with a missing
    // key, so contains comes first each time.
    return body.contains(outer) && body[outer].is_object() && body[outer].contains(inner) &&
           body[outer][inner].is_string() && !body[outer][inner].get<std::string>().empty();
}

void Reply(httplib::Response& response, const Json& body, int status = 200) {
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

// DingTalk and WeCom take the same text message: {"msgtype":"text","text":{"content":...}}.
bool IsTextMessage(const Json& body) {
    // is_object has to come first, since value() throws on anything but an object.
    return body.is_object() && body.value("msgtype", "") == "text" &&
           IsText(body, "text", "content");
}

} // namespace

// The handlers capture this, so the object must stay where it was built. http_ is the last member
// and is destroyed first, while the secrets and messages_ that the handlers use still exist.
FakeChatServices::FakeChatServices(std::string dingTalkSecret, std::string feishuSecret)
    : dingTalkSecret_(std::move(dingTalkSecret)), feishuSecret_(std::move(feishuSecret)) {
    // Each service notes what came and answers in its own words.
    const auto refuse = [this](const char* service, const httplib::Request& request,
                               httplib::Response& reply, const Json& answer, int status = 200) {
        // A refused request is kept with an empty Text; its raw body shows what was sent.
        messages_.Add({service, false, "", request.body});
        Reply(reply, answer, status);
    };
    const auto accept = [this](const char* service, const std::string& text,
                               const httplib::Request& request, httplib::Response& reply,
                               const Json& answer) {
        messages_.Add({service, true, text, request.body});
        Reply(reply, answer);
    };
    httplib::Server& server = http_.Routes();
    server.Post("/webhook", [this](const httplib::Request& request, httplib::Response& reply) {
        // With exceptions switched off, malformed JSON gives a discarded value that is not an
        // object, so it ends in a refusal instead of a throw. The other handlers parse the same
        // way.
        const Json body = Json::parse(request.body, nullptr, false);
        // Only the presence of the four keys is checked, not their types or values.
        const bool ok = body.is_object() && body.contains("domain") && body.contains("interface") &&
                        body.contains("time") && body.contains("verdict");
        messages_.Add({"webhook", ok, request.body, request.body});
        reply.status = ok ? 200 : 400;
    });
    // DingTalk and WeCom robots: their own credential check (the refusal it gives, if any), then
    // the same text message, answered with HTTP 200 and errcode 0 or the refusal's code.
    const auto textRobot = [refuse, accept](const char* service, auto credentialRefusal,
                                            Json badMessage) {
        // Captures by copy, because the parameters of textRobot are gone by the time a request
        // arrives.
        return [=](const httplib::Request& request, httplib::Response& reply) {
            // Credentials are judged before the body, so a request wrong in both ways gets the
            // credential refusal.
            if (const std::optional<Json> refusal = credentialRefusal(request)) {
                return refuse(service, request, reply, *refusal);
            }
            const Json body = Json::parse(request.body, nullptr, false);
            if (!IsTextMessage(body)) {
                return refuse(service, request, reply, badMessage);
            }
            accept(service, body["text"]["content"], request, reply,
                   {{"errcode", 0}, {"errmsg", "ok"}});
        };
    };
    // DingTalk: POST /robot/send?access_token=...[&timestamp=ms&sign=...].
    server.Post(
        "/robot/send",
        textRobot("dingtalk",
                  [this](const httplib::Request& request) -> std::optional<Json> {
                      // A missing parameter reads as an empty string and is refused like a wrong
                      // token.
                      if (request.get_param_value("access_token") != kDingTalkToken) {
                          return Json{{"errcode", 300001}, {"errmsg", "token is not exist"}};
                      }
                      // Without a secret, a timestamp or sign in the query is ignored.
                      if (dingTalkSecret_.empty()) {
                          return std::nullopt;
                      }
                      // Kept as text, because the signature covers the characters exactly as sent.
                      const std::string timestamp = request.get_param_value("timestamp");
                      // Up to one hour off in either direction passes, counted in milliseconds. A
                      // timestamp sent in seconds is far outside that, as is text that is no
                      // number, which atoll reads as 0.
                      const bool fresh =
                          !timestamp.empty() &&
                          std::llabs(NowMs() - std::atoll(timestamp.c_str())) < 3600000;
                      // httplib has already URL-decoded the query value.
                      const std::string expected =
                          Base64HmacSha256(dingTalkSecret_, timestamp + "\n" + dingTalkSecret_);
                      if (!fresh || request.get_param_value("sign") != expected) {
                          return Json{{"errcode", 310000}, {"errmsg", "sign not match"}};
                      }
                      return std::nullopt;
                  },
                  {{"errcode", 40035}, {"errmsg", "缺少参数 json"}}));
    // WeCom: POST /cgi-bin/webhook/send?key=....
    server.Post(
        "/cgi-bin/webhook/send",
        textRobot("wecom",
                  [](const httplib::Request& request) -> std::optional<Json> {
                      // The key is the only credential here; there is no signature to check.
                      if (request.get_param_value("key") != kWeComKey) {
                          return Json{{"errcode", 93000}, {"errmsg", "invalid webhook url"}};
                      }
                      return std::nullopt;
                  },
                  {{"errcode", 40008}, {"errmsg", "invalid message type"}}));
    // Feishu: POST /open-apis/bot/v2/hook/<hook>, {"timestamp":"s","sign":...,"msg_type":"text",
    // "content":{"text":...}}; the sign is HMAC-SHA256 keyed by "timestamp\nsecret" of nothing.
    server.Post(R"(/open-apis/bot/v2/hook/([^/]+))", [this, refuse,
                                                      accept](const httplib::Request& request,
                                                              httplib::Response& reply) {
        const Json body = Json::parse(request.body, nullptr, false);
        // matches[1] is the path segment after /hook/. A body that is not an object is refused
        // here too, which the value() calls further down rely on.
        if (request.matches[1] != kFeishuHook || !body.is_object()) {
            return refuse(
                "feishu", request, reply,
                {{"code", 19001}, {"msg", "param invalid: incoming webhook access token invalid"}});
        }
        if (!feishuSecret_.empty()) {
            // A timestamp sent as a JSON number becomes an empty string and so fails the freshness
            // test.
            const std::string timestamp =
                body.contains("timestamp") && body["timestamp"].is_string() ? body["timestamp"]
                                                                            : "";
            // Seconds here, unlike DingTalk's milliseconds: 3600 is again one hour.
            const bool fresh = !timestamp.empty() &&
                               std::llabs(NowMs() / 1000 - std::atoll(timestamp.c_str())) < 3600;
            const std::string expected = Base64HmacSha256(timestamp + "\n" + feishuSecret_, "");
            if (!fresh || body.value("sign", "") != expected) {
                return refuse("feishu", request, reply,
                              {{"code", 19021},
                               {"msg", "sign match fail or timestamp is not within one hour "
                                       "from current time"}});
            }
        }
        if (body.value("msg_type", "") != "text" || !IsText(body, "content", "text")) {
            return refuse("feishu", request, reply, {{"code", 9499}, {"msg", "Bad Request"}});
        }
        accept("feishu", body["content"]["text"], request, reply,
               {{"code", 0}, {"msg", "success"}, {"data", Json::object()}});
    });
    // Telegram: POST /bot<token>/sendMessage with {"chat_id":...,"text":...}.
    server.Post(R"(/bot([^/]+)/sendMessage)", [refuse, accept](const httplib::Request& request,
                                                               httplib::Response& reply) {
        const Json body = Json::parse(request.body, nullptr, false);
        // The token is checked before the body. Unlike the robots above, this service also reports
        // its refusals in the HTTP status.
        if (request.matches[1] != kTelegramToken) {
            return refuse("telegram", request, reply,
                          {{"ok", false}, {"error_code", 401}, {"description", "Unauthorized"}},
                          401);
        }
        // A wrong chat and a missing text share one refusal.
        if (!body.is_object() || body.value("chat_id", "") != kTelegramChat ||
            !body.contains("text") || !body["text"].is_string()) {
            return refuse("telegram", request, reply,
                          {{"ok", false},
                           {"error_code", 400},
                           {"description", "Bad Request: chat not found"}},
                          400);
        }
        accept("telegram", body["text"], request, reply,
               {{"ok", true}, {"result", {{"message_id", 1}}}});
    });
    // Comes last, so that no request can arrive before its route exists.
    http_.Start("fake chat services");
}

std::string FakeChatServices::WebhookUrl() const {
    return http_.Url("/webhook");
}

std::string FakeChatServices::DingTalkUrl() const {
    // The URL already has a query, so a signing sender must append timestamp and sign with "&".
    return http_.Url("/robot/send?access_token=") + kDingTalkToken;
}

std::string FakeChatServices::WeComUrl() const {
    return http_.Url("/cgi-bin/webhook/send?key=") + kWeComKey;
}

std::string FakeChatServices::FeishuUrl() const {
    return http_.Url("/open-apis/bot/v2/hook/") + kFeishuHook;
}

std::string FakeChatServices::TelegramApi() const {
    // Only the server's base address: the sender has to add /bot<token>/sendMessage itself, with
    // the token from its own setting.
    return http_.Url("");
}

bool FakeChatServices::WaitFor(size_t count) const {
    // Refused messages count too, and count is the total held in the list, not the number that
    // arrive after the call.
    return WaitUntil([&] { return Messages().size() >= count; });
}

} // namespace regsniper::test
