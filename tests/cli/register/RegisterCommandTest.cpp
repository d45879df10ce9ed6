// regsniper-cli register against the fake registrar: the interface comes from system.xml, the
// reply text and the verdict word come out.
#include "core/interfaces/ConfigText.h"
#include "core/interfaces/RequestOptionTags.h"
#include "core/text/Digests.h"
#include "support/CliRunner.h"
#include "support/FakeRegistrar.h"
#include "support/ProgramDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace regsniper::test;

namespace {

// The fields the tests vary; Block turns the single IsPost flag into the opposite pair of tags
// IsPost and IsGet.
struct Interface {
    std::string Name, Url, Success, Failure, PostData;
    bool IsPost = false;
};

// One interface block as the program writes it (the fields these tests do not need are empty).
std::string Block(int k, const Interface& api) {
    // The value goes in as it stands, without XML escaping: the `&` in "/r?d=$DOMAIN$&y=$REGYEAR$"
    // is written as a bare `&`.
    const auto line = [](const std::string& tag, const std::string& value) {
        return "<" + tag + ">" + value + "</" + tag + ">\r\n";
    };
    std::string block = "<InterFaceApi(" + std::to_string(k) + ")>\r\n" +
                        line("InterFaceName", api.Name) + line("CommonUrl", api.Url) +
                        line("SuccessValue", api.Success) + line("FailureValue", api.Failure) +
                        line("PostData", api.PostData) +
                        line("IsPost", api.IsPost ? "True" : "False") +
                        line("IsGet", api.IsPost ? "False" : "True");
    for (const char* tag :
         {"FirstName", "LastName", "Address", "Provice", "PostCode", "Country", "PhoneNum", "Email",
          "Organization", "City", "ApiKey", "ApiName", "ClientIP", "AccountUserName"}) {
        block += line(tag, "");
    }
    // This year is what $REGYEAR$ becomes, hence "y=1" in the request target expected below.
    return block + line("RegYear", "1") + "</InterFaceApi(" + std::to_string(k) + ")>\r\n";
}

// A working directory with the shipped settings database and these interfaces in system.xml.
struct RegistrarWorkDir : ProgramDir {
    // The ProgramDir base is built first, so its folder is there when system.xml is written into
    // it.
    explicit RegistrarWorkDir(const std::vector<Interface>& interfaces) {
        std::string xml;
        for (size_t k = 0; k < interfaces.size(); ++k) {
            xml += Block(static_cast<int>(k), interfaces[k]);
        }
        // The count has to agree with the blocks, which are numbered from 0: three interfaces give
        // InterFaceApi(0) to InterFaceApi(2) and an InterFaceApiNum of 3.
        Write("system.xml", xml + "<SkinIndex>0</SkinIndex>\r\n<InterFaceApiNum>" +
                                std::to_string(interfaces.size()) + "</InterFaceApiNum>\r\n");
    }
};

} // namespace

TEST(RegisterCommand, PrintsTheReplyAndTheVerdictWord) {
    FakeRegistrar registrar(FakeRegistrar::Tls::Trusted);
    // Two interfaces share the name "reg". The later one has another path and no markers, so
    // choosing it would show both in the request target and in the verdicts.
    RegistrarWorkDir dir({
        {"reg", registrar.Url("/r?d=$DOMAIN$&y=$REGYEAR$"), "OK", "ERR", "", false},
        {"post", registrar.Url("/p"), "OK", "ERR", "domain=$DOMAIN$", true},
        {"reg", registrar.Url("/second"), "", "", "", false},
    });
    // The fake's certificate comes from a test CA, so each run has to be told of it through this
    // setting; the next test shows what happens without it.
    const std::string trustTestCa = "ca_file=" + TestCaFile();
    struct Case {
        const char* Name;
        std::string Interface;
        FakeReply Reply;
        std::string Out;
        std::string Err; // why no 2xx reply was had
    };
    // In "error status" the body holds the success marker, yet the 500 keeps it from being printed
    // or judged: the verdict stays unknown and the reason goes to stderr. In "success" the reply's
    // last line has no line end and still gets CR LF, which keeps the verdict word on a line of
    // its own.
    const Case cases[] = {
        {"success", "reg", FakeReply::Text("result=OK\nid=7"), "result=OK\r\nid=7\r\n*成功*\n", ""},
        {"failure", "reg", FakeReply::Text("result=ERR\n"), "result=ERR\r\n*失败*\n", ""},
        {"no marker", "reg", FakeReply::Text("busy\n"), "busy\r\n*未知状态*\n", ""},
        {"error status", "reg", FakeReply::Text("OK\n").WithStatus(500), "*未知状态*\n",
         "regsniper-cli: HTTP 500\n"},
        {"post", "post", FakeReply::Text("OK\n"), "OK\r\n*成功*\n", ""},
        // Lines that end in CR LF print with one CR, not two.
        {"crlf lines", "reg", FakeReply::Text("a=OK\r\nb=1\r\n"), "a=OK\r\nb=1\r\n*成功*\n", ""},
    };
    for (const auto& c : cases) {
        registrar.SetReply(c.Reply);
        const auto result =
            RunCli({"--set", trustTestCa, "register", "--interface", c.Interface, "abc.com"});
        // The exit code tells that the command ran, not how the registration went: a failed or
        // unknown verdict also ends with 0.
        EXPECT_EQ(result.ExitCode, 0) << c.Name << ": " << result.Err;
        EXPECT_EQ(result.Out, c.Out) << c.Name;
        EXPECT_EQ(result.Err, c.Err) << c.Name;
    }
    const auto requests = registrar.Requests();
    // One request per case, so the indexes below follow the order of the table and 4 is the "post"
    // case. The assert stops the test before a short list is indexed.
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[0].Target, "/r?d=abc.com&y=1") << "the first interface of that name";
    EXPECT_EQ(requests[4].Method, "POST");
    EXPECT_EQ(requests[4].Body, "domain=abc.com");
}

TEST(RegisterCommand, AnUntrustedCertificateIsAFailedAttemptNotACrash) {
    FakeRegistrar registrar(FakeRegistrar::Tls::Trusted);
    // This reply would count as a success if it got through, so the unknown verdict below shows
    // that it was not read.
    registrar.SetReply(FakeReply::Text("OK"));
    RegistrarWorkDir dir({{"reg", registrar.Url("/r"), "OK", "ERR", "", false}});
    // Without the test CA the system store alone does not know this server.
    const auto result = RunCli({"register", "--interface", "reg", "abc.com"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "*未知状态*\n");
    EXPECT_NE(result.Err.find("certificate"), std::string::npos) << result.Err;
    // The connection ends at the TLS handshake, before an HTTP request is sent.
    EXPECT_EQ(registrar.RequestCount(), 0u);
}

TEST(RegisterCommand, UnknownInterfaceOrMissingArgumentsFail) {
    RegistrarWorkDir dir({{"reg", "http://registrar.invalid/r", "OK", "ERR", "", false}});
    // The name differs from the stored "reg" in case alone, so this also pins that names are
    // matched case-sensitively. The command line itself is well formed, hence exit code 1 and not
    // the 2 of the usage errors below.
    const auto unknown = RunCli({"register", "--interface", "Reg", "abc.com"});
    EXPECT_EQ(unknown.ExitCode, 1);
    EXPECT_EQ(unknown.Out, "");
    EXPECT_NE(unknown.Err.find("Reg"), std::string::npos) << unknown.Err;

    // In turn: no domain, no interface, and one domain too many.
    EXPECT_EQ(RunCli({"register", "--interface", "reg"}).ExitCode, 2);
    EXPECT_EQ(RunCli({"register", "abc.com"}).ExitCode, 2);
    EXPECT_EQ(RunCli({"register", "--interface", "reg", "a.com", "b.com"}).ExitCode, 2);
}

// A signed JSON API: a Bearer token in an own header, an HMAC-SHA256 signature over the body's
// timestamp and domain, a JSON body, and the verdict read from a JSON field. The fake checks the
// signature as such an API would and answers as its documentation says.
namespace {

// Written as the extra tags of system.xml show it, read back by the program.
regsniper::ApiInfo Signed(const std::string& name, const std::string& url,
                          const std::string& secret) {
    // The rules make the verdict values JSON pointers with an expected value:
    // "/result/status=queued" holds when the reply's result.status is "queued". KeepErrorReply
    // lets the body of a non-2xx reply be printed and judged, which the 401 case below depends on.
    const std::string tags =
        "<RequestHeader>Authorization: Bearer $APIKEY$</RequestHeader>\n"
        "<RequestHeader>X-Nonce: $NONCE$</RequestHeader>\n"
        "<BodyType>Json</BodyType>\n"
        "<SuccessRule>JsonPointer</SuccessRule>\n<FailureRule>JsonPointer</FailureRule>\n"
        "<PendingRule>JsonPointer</PendingRule>\n"
        "<PendingValue>/result/status=queued</PendingValue>\n"
        "<KeepErrorReply>True</KeepErrorReply>\n";
    regsniper::ApiInfo api;
    api.InterFaceName = name;
    api.CommonUrl = url;
    api.IsPost = true;
    api.IsGet = false;
    api.SuccessValue = "/result/status=ok";
    api.FailureValue = "/result/status=error";
    // $REGYEAR$ and $TIMESTAMP$ stand without quotes and so become JSON numbers. In the signature
    // the part before the second colon is the key, taken from ApiName, and the rest is the
    // message: the timestamp directly followed by the domain, the same order in which the fake
    // joins them.
    api.PostData = R"({"domain":"$DOMAIN$","years":$REGYEAR$,"ts":$TIMESTAMP$,)"
                   R"("sign":"${hmac_sha256:$APINAME$:$TIMESTAMP$$DOMAIN$}"})";
    api.ApiKey = "TOKEN-123";
    api.ApiName = secret;
    api.RegYear = "1";
    api.Options = regsniper::ReadRequestOptionTags("</RegYear>\n" + tags);
    return api;
}

// The value of "key":"..." or "key":123 in a flat JSON text.
std::string JsonValue(const std::string& body, const std::string& key) {
    // Expects compact JSON with no blank after the colon. The quotes and colon add 3 to the key's
    // length: in {"ts":17} the match is at 1 and the value starts at 1 + 2 + 3 = 6.
    const size_t at = body.find("\"" + key + "\":");
    if (at == std::string::npos) {
        return {};
    }
    size_t from = at + key.size() + 3;
    const bool quoted = body[from] == '"';
    from += quoted ? 1 : 0;
    // A quoted value runs to the next quote, so it must hold no escaped one; a number runs to the
    // comma or brace after it.
    return body.substr(from, body.find_first_of(quoted ? "\"" : ",}", from) - from);
}

} // namespace

TEST(RegisterCommand, ASignedJsonApiRegistersAgainstItsFake) {
    FakeRegistrar registrar;
    registrar.SetScript([](const RecordedRequest& request, size_t) {
        const std::string ts = JsonValue(request.Body, "ts");
        const std::string domain = JsonValue(request.Body, "domain");
        // The signature is computed anew from the timestamp and domain that arrived, so the check
        // does not depend on the time of the run.
        const bool signedRight = JsonValue(request.Body, "sign") ==
                                 regsniper::HexOf(regsniper::Hmac(regsniper::DigestKind::Sha256,
                                                                  "signing-secret", ts + domain));
        if (request.Header("Authorization") != "Bearer TOKEN-123" || !signedRight) {
            return FakeReply::Text(R"({"result":{"status":"error","why":"auth"}})").WithStatus(401);
        }
        const std::string status = domain == "queued.com" ? "queued" : "ok";
        return FakeReply::Text(R"({"result":{"status":")" + status + R"("}})");
    });
    // The two differ in their secret alone. "wrong" sends the right Bearer token, so its 401 can
    // come from nothing but the signature.
    ProgramDir dir({Signed("signed", registrar.Url("/v1/register"), "signing-secret"),
                    Signed("wrong", registrar.Url("/v1/register"), "other-secret")});

    const auto ok = RunCli({"register", "--interface", "signed", "abc.com"});
    EXPECT_EQ(ok.Out, "{\"result\":{\"status\":\"ok\"}}\r\n*成功*\n") << ok.Err;
    const auto queued = RunCli({"register", "--interface", "signed", "queued.com"});
    EXPECT_EQ(queued.Out, "{\"result\":{\"status\":\"queued\"}}\r\n*处理中*\n");
    const auto refused = RunCli({"register", "--interface", "wrong", "abc.com"});
    // The failure verdict is read from the body of the 401, while the status is still reported on
    // stderr.
    EXPECT_EQ(refused.Out, "{\"result\":{\"status\":\"error\",\"why\":\"auth\"}}\r\n*失败*\n");
    EXPECT_EQ(refused.Err, "regsniper-cli: HTTP 401\n");

    const auto requests = registrar.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json;charset=UTF-8");
    EXPECT_EQ(requests[0].Header("X-Nonce").size(), 16u);
    EXPECT_EQ(requests[0].Header("Pragma"), "no-cache") << "the fixed block stays";
}

TEST(RegisterCommand, DryRunPrintsTheRequestWithSecretsMaskedAndSendsNothing) {
    FakeRegistrar registrar;
    // The key is put into the URL as well as the header, so masking has to cover the request line
    // too.
    ProgramDir dir(
        {Signed("signed", registrar.Url("/v1/register?key=$APIKEY$"), "signing-secret")});
    const auto result = RunCli({"register", "--interface", "signed", "abc.com", "--dry-run"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    const std::string& out = result.Out;
    // rfind with position 0 can match at the very start alone, so the request line must be the
    // first thing printed.
    EXPECT_EQ(out.rfind("POST " + registrar.Url("/v1/register?key=********") + "\n", 0), 0u) << out;
    // The leading line break makes each header match from the start of its line, and the double
    // one is the blank line before the body. The last text stops at "ts": because the timestamp
    // changes from run to run.
    for (const char* line : {"\nContent-Type: application/json;charset=UTF-8\n",
                             "\nPragma: no-cache\n", "\nAuthorization: Bearer ********\n",
                             "\n\n{\"domain\":\"abc.com\",\"years\":1,\"ts\":"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << " in\n" << out;
    }
    EXPECT_EQ(out.find("TOKEN-123"), std::string::npos);
    EXPECT_EQ(out.find("signing-secret"), std::string::npos);
    EXPECT_EQ(registrar.RequestCount(), 0u);
}
