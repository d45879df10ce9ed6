#include "core/interfaces/RequestBuilder.h"
#include "core/interfaces/Credentials.h"
#include "core/interfaces/InterfacePresets.h"
#include "core/text/Digests.h"
#include "support/FakeRegistrar.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace regsniper;
using regsniper::test::FakeRegistrar;
using regsniper::test::FakeReply;
using regsniper::test::RecordedRequest;

namespace {

// The Content-Type line is rewritten to suit the body type and charset, while the other two lines
// pass through unchanged. The block ends in CR LF, so an option's own headers can follow it
// directly.
constexpr const char* kFixed = "Content-Type: application/x-www-form-urlencoded;charset=UTF-8\r\n"
                               "Pragma: no-cache\r\n"
                               "User-Agent: Mozilla/5.0\r\n";

// The first value is in milliseconds and $TIMESTAMP$ expands to whole seconds: 1700000000123 gives
// 1700000000. Holding it constant is what lets the signature below be a literal.
const AttemptContext kAttempt{1700000000123, "0123456789abcdef",
                              "123e4567-e89b-42d3-a456-426614174000"};

ApiInfo Record(std::string url, std::string body = {}) {
    ApiInfo api;
    api.CommonUrl = std::move(url);
    api.PostData = std::move(body);
    // Tests the stored PostData because body has been moved from by now. An empty body makes the
    // record a GET, anything else a POST.
    api.IsPost = !api.PostData.empty();
    api.IsGet = !api.IsPost;
    // The & shows whether a value was percent-encoded: it stays k&1 verbatim and becomes k%261
    // when encoded.
    api.ApiKey = "k&1";
    api.ApiName = "sk-secret";
    api.Address = "北京市海淀区 1号";
    api.RegYear = "1";
    return api;
}

HttpRequestInfo Build(const ApiInfo& api, const RequestOptions& options = {}) {
    return BuildRegistrationRequest(api, options, "example.com", kAttempt, kFixed);
}

// Untouched options send what a plain interface has always sent: values verbatim, the fixed
// header block byte for byte.
TEST(RequestBuilder, DefaultOptionsSendThePlainRequest) {
    const HttpRequestInfo get = Build(Record("https://r.example/reg?d=$DOMAIN$&k=$APIKEY$"));
    EXPECT_EQ(get.URL, "https://r.example/reg?d=example.com&k=k&1");
    EXPECT_TRUE(get.IsHttps);
    EXPECT_FALSE(get.IsPost);
    EXPECT_EQ(get.Headers, kFixed);
    EXPECT_EQ(get.Body, "");
    const HttpRequestInfo post = Build(Record("http://r.example/reg", "a=$ADDRESS$&y=$REGYEAR$"));
    EXPECT_EQ(post.Body, "a=北京市海淀区 1号&y=1");
    EXPECT_FALSE(post.IsHttps);
}

TEST(RequestBuilder, AutomaticEncodingCoversUrlAndFormBodyOnly) {
    RequestOptions options;
    options.EncodeFieldValues = true;
    const ApiInfo api = Record("http://r.example/reg?k=$APIKEY$&a=$ADDRESS$", "a=$ADDRESS$");
    const HttpRequestInfo form = Build(api, options);
    // Only substituted values are encoded; the ?, = and & of the template stay as they are. Each
    // UTF-8 byte is escaped on its own, so 北 (E5 8C 97) becomes %E5%8C%97, and a space becomes %20
    // rather than +.
    EXPECT_EQ(form.URL, "http://r.example/reg?k=k%261&a=%E5%8C%97%E4%BA%AC%E5%B8%82%E6%B5%B7%E6%"
                        "B7%80%E5%8C%BA%201%E5%8F%B7");
    EXPECT_EQ(form.Body, "a=%E5%8C%97%E4%BA%AC%E5%B8%82%E6%B5%B7%E6%B7%80%E5%8C%BA%201%E5%8F%B7");
    // EncodeFieldValues is still on here, yet a JSON body takes its values raw, since percent
    // escapes would be read as part of the string.
    options.Body = BodyType::Json;
    EXPECT_EQ(Build(Record("http://r.example/", R"({"a":"$ADDRESS$"})"), options).Body,
              R"({"a":"北京市海淀区 1号"})");
}

// A GBK interface gets GBK bytes on the wire, encoded values included, and says so.
TEST(RequestBuilder, GbkParametersGoOutAsGbk) {
    RequestOptions options;
    options.Encoding = ParameterEncoding::Gbk;
    options.EncodeFieldValues = true;
    const HttpRequestInfo request =
        Build(Record("http://r.example/?a=$ADDRESS$", "a=$ADDRESS$&raw=号"), options);
    // Conversion to GBK comes before the percent-encoding: 北 is B1 B1 in GBK, hence %B1%B1 where
    // UTF-8 would give three escapes.
    EXPECT_EQ(request.URL, "http://r.example/?a=%B1%B1%BE%A9%CA%D0%BA%A3%B5%ED%C7%F8%201%BA%C5");
    // The 号 after raw= belongs to the template, not to a field, so it is converted to the GBK
    // bytes BA C5 but not escaped.
    EXPECT_EQ(request.Body, "a=%B1%B1%BE%A9%CA%D0%BA%A3%B5%ED%C7%F8%201%BA%C5&raw=\xBA\xC5");
    EXPECT_EQ(request.Headers, "Content-Type: application/x-www-form-urlencoded;charset=GBK\r\n"
                               "Pragma: no-cache\r\nUser-Agent: Mozilla/5.0\r\n");
}

// The kind of API this is for: a JSON body, a bearer key, and an HMAC over timestamp and body
// in a header of its own, all from one attempt's timestamp.
RequestOptions SignedJsonOptions() {
    RequestOptions options;
    options.Body = BodyType::Json;
    // In the signature, the text up to the next colon is the HMAC key ($APINAME$) and all the rest
    // is the message, colons included. Of the two closing braces, the first ends the JSON and the
    // second ends the ${ expression. The message here is
    // 1700000000{"domain":"example.com","years":1,"ts":1700000000}.
    options.Headers = {
        "Authorization: Bearer $APIKEY$",
        "X-Timestamp: $TIMESTAMP$",
        R"(X-Signature: ${hmac_sha256:$APINAME$:$TIMESTAMP${"domain":"$DOMAIN$","years":$REGYEAR$,"ts":$TIMESTAMP$}})",
    };
    // These set only how the rules are read; their texts come from the record's SuccessValue and
    // FailureValue.
    options.SuccessKind = RuleKind::JsonPointer;
    options.FailureKind = RuleKind::JsonPointer;
    return options;
}

// Must stay character for character the same as the JSON inside the X-Signature template, or the
// signature no longer covers the body that is sent.
constexpr const char* kSignedBody = R"({"domain":"$DOMAIN$","years":$REGYEAR$,"ts":$TIMESTAMP$})";

TEST(RequestBuilder, SignedJsonRequest) {
    const HttpRequestInfo request =
        Build(Record("https://r.example/v1/register", kSignedBody), SignedJsonOptions());
    EXPECT_EQ(request.Body, R"({"domain":"example.com","years":1,"ts":1700000000})");
    EXPECT_EQ(request.Headers,
              "Content-Type: application/json;charset=UTF-8\r\n"
              "Pragma: no-cache\r\nUser-Agent: Mozilla/5.0\r\n"
              "Authorization: Bearer k&1\r\n"
              "X-Timestamp: 1700000000\r\n"
              "X-Signature: c2a906b02bac683e39253e32cab863363ed179e2ca6856e6389a214b98943500\r\n");
}

TEST(RequestBuilder, DryRunMasksSecrets) {
    ApiInfo api = Record("https://r.example/reg?k=$APIKEY$&s=$APINAME$", "name=$APINAME$");
    api.ApiKey = "k&1key";
    RequestOptions options;
    options.EncodeFieldValues = true;
    options.Headers = {"Authorization: Basic ${base64:user:$APIKEY$}", "X-Api-Key: $APIKEY$"};
    EXPECT_EQ(DescribeRequest(Build(api, options), options.Encoding, CredentialValuesOf(api)),
              "POST https://r.example/reg?k=********&s=********\n"
              "Content-Type: application/x-www-form-urlencoded;charset=UTF-8\n"
              "Pragma: no-cache\nUser-Agent: Mozilla/5.0\n"
              "Authorization: Basic ********\n"
              "X-Api-Key: ********\n"
              "\n"
              "name=********\n");
    // GBK text is shown readable; a GET has no body.
    RequestOptions gbk;
    gbk.Encoding = ParameterEncoding::Gbk;
    EXPECT_EQ(
        DescribeRequest(Build(Record("http://r.example/?a=$ADDRESS$"), gbk), gbk.Encoding, {}),
        "GET http://r.example/?a=北京市海淀区 1号\n"
        "Content-Type: application/x-www-form-urlencoded;charset=GBK\n"
        "Pragma: no-cache\nUser-Agent: Mozilla/5.0\n\n");
}

// The reply as the client hands it over is judged with the status the exchange had.
AttemptVerdict Send(const HttpRequestInfo& request, const VerdictRules& rules) {
    std::string reply;
    const int result = SendHttpRequest(request, reply);
    // Any nonzero result is judged as status 0. Since success requires a 2xx status, a failed
    // exchange cannot count as Success even if the reply text matches the rule.
    return JudgeResponse(result == 0 ? 200 : 0, reply, rules);
}

// A registrar that checks the signature the way its documentation would describe it.
TEST(RequestBuilder, SignedJsonApiRegistersAgainstItsFake) {
    FakeRegistrar registrar;
    registrar.SetScript([](const RecordedRequest& r, size_t) {
        // The signature is recomputed from the timestamp and body as received, so it matches only
        // if the request signed exactly what it sent.
        const std::string expected =
            HexOf(Hmac(DigestKind::Sha256, "sk-secret", r.Header("X-Timestamp") + r.Body));
        // With exceptions turned off, bad JSON yields a discarded value. is_discarded() must
        // therefore come before value(), which throws on anything but an object.
        const auto body = nlohmann::json::parse(r.Body, nullptr, false);
        const bool valid = r.Header("X-Signature") == expected &&
                           r.Header("Authorization") == "Bearer k&1" &&
                           r.Header("Content-Type") == "application/json;charset=UTF-8" &&
                           !body.is_discarded() && body.value("domain", "") == "example.com";
        return FakeReply::Text(valid ? R"({"code":0,"data":{"status":"REGISTERED"}})"
                                     : R"({"code":1,"data":{"status":"BAD_SIGNATURE"}})");
    });
    ApiInfo api = Record(registrar.Url("/v1/register"), kSignedBody);
    // Both replies arrive as ordinary text, so the body alone decides: a good signature matches
    // /data/status, a bad one matches /code=1.
    api.SuccessValue = "/data/status=REGISTERED";
    api.FailureValue = "/code=1";
    const RequestOptions options = SignedJsonOptions();
    const VerdictRules rules = VerdictRulesOf(options, api.SuccessValue, api.FailureValue);
    EXPECT_EQ(
        Send(BuildRegistrationRequest(api, options, "example.com", NewAttemptContext(), kFixed),
             rules),
        AttemptVerdict::Success);
    // Changes the HMAC key while the fake keeps sk-secret. The rules do not depend on ApiName and
    // can be reused, but the request must be built again to be signed anew.
    api.ApiName = "wrong-secret";
    EXPECT_EQ(
        Send(BuildRegistrationRequest(api, options, "example.com", NewAttemptContext(), kFixed),
             rules),
        AttemptVerdict::Failure);
}

// Each preset pointed at a fake that checks the request as the registrar documents it.
TEST(RequestBuilder, PresetsAgainstTheirFakes) {
    // A null Refusal means the case has no refusal text to judge: its fake answers an invalid
    // request with an empty 400, and the second send is skipped.
    const struct {
        const char* Id;
        std::function<bool(const RecordedRequest&)> Valid;
        const char* Success;
        const char* Refusal;
    } cases[] = {
        {"dynadot-api3",
         [](const RecordedRequest& r) {
             return r.Method == "GET" &&
                    r.Target == "/api3.xml?key=k%261&command=register&domain=example.com"
                                "&duration=1";
         },
         "<RegisterResponse><RegisterHeader><SuccessCode>0</SuccessCode><Status>success</Status>"
         "</RegisterHeader></RegisterResponse>",
         "<RegisterResponse><RegisterHeader><SuccessCode>-1</SuccessCode><Status>error</Status>"
         "<Error>invalid key</Error></RegisterHeader></RegisterResponse>"},
        {"porkbun-v3",
         [](const RecordedRequest& r) {
             const auto body = nlohmann::json::parse(r.Body, nullptr, false);
             // rfind with position 0 is a prefix test, so a charset after application/json is
             // accepted. For cost only its presence is checked.
             return r.Method == "POST" && r.Target == "/api/json/v3/domain/create/example.com" &&
                    r.Header("Content-Type").rfind("application/json", 0) == 0 &&
                    !body.is_discarded() && body.value("apikey", "") == "k&1" &&
                    body.value("secretapikey", "") == "sk-secret" &&
                    body.value("agreeToTerms", "") == "yes" && body.contains("cost");
         },
         R"({"status":"SUCCESS"})", nullptr},
        {"namecom-core-v1",
         [](const RecordedRequest& r) {
             const auto body = nlohmann::json::parse(r.Body, nullptr, false);
             // The body is compared as parsed JSON: spacing and member order do not matter, but an
             // extra member fails the check.
             return r.Method == "POST" && r.Target == "/core/v1/domains" &&
                    r.Header("Authorization") == "Basic " + Base64Of("user:k&1") &&
                    !body.is_discarded() &&
                    body == nlohmann::json::parse(R"({"domain":{"domainName":"example.com"}})");
         },
         R"({"domain":{"domainName":"example.com"},"order":123,"totalPaid":12.99})", nullptr},
    };
    for (const auto& c : cases) {
        const InterfacePreset& preset = *FindInterfacePreset(c.Id);
        FakeRegistrar registrar;
        const std::string success = c.Success;
        const std::string refusal = c.Refusal == nullptr ? "" : c.Refusal;
        const auto valid = c.Valid;
        // Captures by reference, so success, refusal and valid must outlive the last Send of this
        // pass.
        registrar.SetScript([&](const RecordedRequest& r, size_t) {
            return valid(r) ? FakeReply::Text(success)
                            : (refusal.empty() ? FakeReply::Text("").WithStatus(400)
                                               : FakeReply::Text(refusal));
        });
        // Works on a copy, so the address and credentials set below do not alter the preset
        // itself.
        ApiInfo api = preset.Record;
        const size_t path = api.CommonUrl.find('/', std::string_view("https://").size());
        api.CommonUrl = registrar.Url(api.CommonUrl.substr(path));
        api.ApiKey = "k&1";
        api.ApiName = "sk-secret";
        api.AccountUserName = "user";
        const VerdictRules rules = VerdictRulesOf(api.Options, api.SuccessValue, api.FailureValue);
        const HttpRequestInfo request =
            BuildRegistrationRequest(api, api.Options, "example.com", NewAttemptContext(), kFixed);
        EXPECT_EQ(Send(request, rules), AttemptVerdict::Success) << c.Id;
        if (c.Refusal != nullptr) {
            // The key was already expanded into the first request, so a new one is built. The fake
            // then sends the refusal text, which the preset's own failure rule has to recognise.
            api.ApiKey = "other";
            EXPECT_EQ(Send(BuildRegistrationRequest(api, api.Options, "example.com",
                                                    NewAttemptContext(), kFixed),
                           rules),
                      AttemptVerdict::Failure)
                << c.Id;
        }
    }
}

} // namespace
