// One registration attempt: template expansion, the request it sends to the fake registrar, and
// the verdict on the reply.
#include "core/interfaces/Registration.h"
#include "core/interfaces/HttpClient.h"
#include "support/FakeRegistrar.h"
#include "support/FakeWhoisServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace regsniper;
using namespace regsniper::test;

namespace {

// The values differ from one another, so a placeholder that picks up the wrong field shows in the
// output. URL, method flags and reply markers are left for each test to set. City is filled
// although it has no placeholder, which lets a test show that it is never inserted.
ApiInfo Contact() {
    ApiInfo api;
    api.ApiName = "user1";
    api.ApiKey = "key1";
    api.AccountUserName = "acct";
    api.ClientIP = "10.0.0.1";
    api.RegYear = "1";
    api.FirstName = "San";
    api.LastName = "Zhang";
    api.Address = "Road 5";
    api.Provice = "Zhejiang";
    api.PostCode = "310000";
    api.Country = "CN";
    api.PhoneNum = "+86.123";
    api.Email = "a@b.cn";
    api.Organization = "Org";
    api.City = "Hangzhou";
    return api;
}

} // namespace

TEST(ExpandPlaceholders, ReplacesEveryPlaceholderOnceAndNothingElse) {
    struct Case {
        const char* Name;
        std::string Template;
        void (*Edit)(ApiInfo&);
        std::string Expected;
    };
    const Case cases[] = {
        {"all fifteen",
         "$APINAME$|$APIKEY$|$ACCOUNTUSERNAME$|$CLIENTIP$|$DOMAIN$|$REGYEAR$|$FIRSRNAME$|"
         "$LASTNAME$|$ADDRESS$|$PROVINCE$|$POSTCODE$|$COUNTRY$|$PHONENUM$|$EMAIL$|$ORGANIZATION$",
         nullptr,
         "user1|key1|acct|10.0.0.1|abc.com|1|San|Zhang|Road "
         "5|Zhejiang|310000|CN|+86.123|a@b.cn|Org"},
        {"domain twice", "d=$DOMAIN$&again=$DOMAIN$", nullptr, "d=abc.com&again=abc.com"},
        // A value goes in as it is: a placeholder inside it is never expanded, so values that
        // name each other cannot multiply the text.
        {"a value holding a placeholder stays literal", "n=$APINAME$",
         [](ApiInfo& a) { a.ApiName = "$DOMAIN$"; }, "n=$DOMAIN$"},
        {"values naming each other", "$APINAME$|$APIKEY$",
         [](ApiInfo& a) {
             a.ApiName = "$APIKEY$$APIKEY$";
             a.ApiKey = "$APINAME$$APINAME$";
         },
         "$APIKEY$$APIKEY$|$APINAME$$APINAME$"},
        {"a dollar that starts nothing", "$$DOMAIN$ $ 5$", nullptr, "$abc.com $ 5$"},
        {"FIRSTNAME with T and City are not placeholders", "$FIRSTNAME$ $CITY$ $City$", nullptr,
         "$FIRSTNAME$ $CITY$ $City$"},
        {"lower case is not a placeholder", "$domain$", nullptr, "$domain$"},
        {"empty value removes it", "k=$APIKEY$;", [](ApiInfo& a) { a.ApiKey = ""; }, "k=;"},
        {"values go in verbatim", "a=$ADDRESS$", [](ApiInfo& a) { a.Address = "x&y=%20 中"; },
         "a=x&y=%20 中"},
        {"no overlap", "$DOMAIN$DOMAIN$", nullptr, "abc.comDOMAIN$"},
    };
    for (const auto& c : cases) {
        ApiInfo api = Contact();
        if (c.Edit != nullptr) {
            c.Edit(api);
        }
        EXPECT_EQ(ExpandPlaceholders(c.Template, api, "abc.com"), c.Expected) << c.Name;
    }
}

TEST(JudgeReply, OnlyACompletedExchangeSucceedsAndEmptyMarkersNeverMatch) {
    struct Case {
        const char* Reason; // empty: a 2xx reply was had
        std::string Success, Failure, Reply;
        AttemptVerdict Expected;
    };
    // Success is looked for before failure, so "code=ERR OK" succeeds, and case matters, so "ok
    // err" matches neither marker. After a broken exchange the two differ: partial text with ERR
    // still proves a failure, but partial text with OK stays Unknown. An empty marker is no rule
    // at all, otherwise it would be found in any reply.
    const Case cases[] = {
        {"", "OK", "ERR", "code=OK", AttemptVerdict::Success},
        {"", "OK", "ERR", "code=ERR", AttemptVerdict::Failure},
        {"", "OK", "ERR", "code=ERR OK", AttemptVerdict::Success},
        {"", "OK", "ERR", "code=ok err", AttemptVerdict::Unknown},
        {"", "成功", "失败", "注册成功\r\n", AttemptVerdict::Success},
        {"", "", "ERR", "anything", AttemptVerdict::Unknown},
        {"", "", "ERR", "", AttemptVerdict::Unknown},
        {"", "OK", "", "", AttemptVerdict::Unknown},
        {"", "", "", "", AttemptVerdict::Unknown},
        {"Connection refused", "", "ERR", "", AttemptVerdict::Unknown},
        {"Connection refused", "", "", "", AttemptVerdict::Unknown},
        {"Connection refused", "OK", "ERR", "", AttemptVerdict::Unknown},
        {"Recv failure", "OK", "ERR", "code=OK", AttemptVerdict::Unknown},
        {"Recv failure", "OK", "ERR", "code=ERR", AttemptVerdict::Failure},
        {"HTTP 500", "", "", "", AttemptVerdict::Unknown},
    };
    for (const auto& c : cases) {
        ApiInfo api;
        api.SuccessValue = c.Success;
        api.FailureValue = c.Failure;
        // A reason names a failed exchange (status 0) unless it is an HTTP status.
        const std::string reason = c.Reason;
        // "HTTP 500" gives 500 from the text after its first five characters, an empty reason
        // gives 200, and "Recv failure" gives 0, which means no status was had.
        const int status = reason.empty()                  ? 200
                           : reason.rfind("HTTP ", 0) == 0 ? std::stoi(reason.substr(5))
                                                           : 0;
        RegistrationReply reply{c.Reply, c.Reason, status != 0, {}};
        reply.Facts.Status = status;
        EXPECT_EQ(JudgeReply(api, reply), c.Expected)
            << c.Success << "/" << c.Failure << " in " << c.Reply << " (" << c.Reason << ")";
    }
}

TEST(SubmitRegistration, SendsTheExpandedRequestWithTheFixedHeaderBlock) {
    FakeRegistrar plain;
    FakeRegistrar secure(FakeRegistrar::Tls::Trusted);
    plain.SetReply(FakeReply::Text("plain ok"));
    secure.SetReply(FakeReply::Text("secure ok"));
    // The base already contains the scheme, while secureHost leaves it out so that the cases can
    // spell https in different ways.
    const std::string plainBase = plain.Url("");
    const std::string secureHost = "127.0.0.1:" + std::to_string(secure.Port());

    struct Case {
        const char* Name;
        std::string Url;
        bool IsPost, IsGet;
        std::string PostData;
        // Chooses which of the two servers must receive the request; landing on the other one
        // fails the count and the reply text.
        bool ExpectSecure;
        std::string Method, Target, Body;
    };
    // Whether TLS is used depends on the scheme at the start of the URL, in any case, and not on a
    // scheme inside the query. Blanks around the URL are trimmed, while those inside are encoded:
    // tab becomes %09, space %20 and byte 7F %7F. PostData is sent when IsPost is set, whatever
    // IsGet says.
    const Case cases[] = {
        {"TLS with the query expanded",
         "https://" + secureHost + "/r?name=$DOMAIN$&years=$REGYEAR$", false, true, "", true, "GET",
         "/r?name=abc.com&years=1", ""},
        {"the scheme in any case", "Https://" + secureHost + "/r", false, true, "", true, "GET",
         "/r", ""},
        {"https:// in the query leaves TLS off", plainBase + "/r?cb=https://x", false, true, "",
         false, "GET", "/r?cb=https://x", ""},
        {"HTTPS:// in capitals too", plainBase + "/r?cb=HTTPS://x", false, true, "", false, "GET",
         "/r?cb=HTTPS://x", ""},
        {"blanks and line breaks around the URL are dropped",
         " \t" + plainBase + "/t?d=$DOMAIN$\r\n", false, true, "", false, "GET", "/t?d=abc.com",
         ""},
        {"control bytes inside are percent-encoded", plainBase + "/c?a=x\ty z\x7f", false, true, "",
         false, "GET", "/c?a=x%09y%20z%7F", ""},
        {"GET sends no PostData", plainBase + "/g?d=$DOMAIN$", false, true, "d=$DOMAIN$", false,
         "GET", "/g?d=abc.com", ""},
        {"POST sends the expanded PostData", plainBase + "/p", true, false, "d=$DOMAIN$&k=$APIKEY$",
         false, "POST", "/p", "d=abc.com&k=key1"},
        {"both flags: POST wins", plainBase + "/p", true, true, "d=$DOMAIN$", false, "POST", "/p",
         "d=abc.com"},
        {"neither flag: GET", plainBase + "/n?d=$DOMAIN$", false, false, "x=1", false, "GET",
         "/n?d=abc.com", ""},
    };
    for (const auto& c : cases) {
        ApiInfo api = Contact();
        api.CommonUrl = c.Url;
        api.IsPost = c.IsPost;
        api.IsGet = c.IsGet;
        api.PostData = c.PostData;
        FakeRegistrar& target = c.ExpectSecure ? secure : plain;
        // The servers keep their requests across cases, so each case checks for exactly one more
        // than before.
        const size_t before = target.RequestCount();
        const RegistrationReply reply = SubmitRegistration(api, "abc.com");
        // The text comes back with CR LF after its last line, although the server sent none.
        EXPECT_EQ(reply.Text, c.ExpectSecure ? "secure ok\r\n" : "plain ok\r\n") << c.Name;
        EXPECT_EQ(reply.Reason, "") << c.Name;
        const auto requests = target.Requests();
        // Stops here if nothing arrived, because the next line takes the last recorded request.
        ASSERT_EQ(requests.size(), before + 1) << c.Name;
        const RecordedRequest& request = requests.back();
        EXPECT_EQ(request.Method, c.Method) << c.Name;
        EXPECT_EQ(request.Target, c.Target) << c.Name;
        EXPECT_EQ(request.Body, c.Body) << c.Name;
        // A GET must not announce a body, yet it still carries the Content-Type below, since the
        // header block is the same for both methods.
        EXPECT_EQ(request.HasHeader("Content-Length"), c.Method == "POST") << c.Name;
        EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded;charset=UTF-8")
            << c.Name;
        EXPECT_EQ(request.Header("Pragma"), "no-cache") << c.Name;
        EXPECT_EQ(request.Header("User-Agent"),
                  "Mozilla/5.0 (Windows NT 5.1; rv:30.0) Gecko/20100101 Firefox/30.0")
            << c.Name;
        EXPECT_FALSE(request.HasHeader("Cookie")) << c.Name;
        EXPECT_FALSE(request.HasHeader("Referer")) << c.Name;
    }
}

TEST(SubmitRegistration, AFailedExchangeSaysWhyAndNeverSucceeds) {
    FakeRegistrar untrusted(FakeRegistrar::Tls::UntrustedIssuer);
    FakeRegistrar registrar;
    // The body would match a marker of "OK", but with status 500 it must not even reach the reply
    // text.
    registrar.SetReply(FakeReply::Text("OK").WithStatus(500));
    ApiInfo api = Contact();
    // With an empty success marker, a failed exchange and its empty text must still not pass for a
    // success.
    api.SuccessValue = "";
    api.FailureValue = "ERR";
    struct Case {
        const char* Name;
        std::string Url;
        std::string ReasonPart;
    };
    // The two URLs without a port show the chosen default in the connection error, so the test
    // expects nothing to be listening on ports 80 and 443 of the loopback address.
    const Case cases[] = {
        {"untrusted certificate", untrusted.Url("/r?d=$DOMAIN$"), "certificate"},
        {"HTTP 500", registrar.Url("/r"), "HTTP 500"},
        {"closed port", "http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()) + "/r",
         "Failed to connect"},
        // The default port follows the URL's own scheme, whatever the query holds.
        {"https without a port goes to 443", "Https://127.0.0.1/r?back=http://x/", "port 443"},
        {"http without a port goes to 80", "http://127.0.0.1/r?back=https://x/", "port 80"},
        {"no scheme", "registrar/r", "URL"},
    };
    for (const auto& c : cases) {
        api.CommonUrl = c.Url;
        const RegistrationReply reply = SubmitRegistration(api, "abc.com");
        EXPECT_EQ(reply.Text, "") << c.Name;
        // Compares a part of the reason, since the rest is wording and detail that may vary.
        EXPECT_NE(reply.Reason.find(c.ReasonPart), std::string::npos)
            << c.Name << ": " << reply.Reason;
        EXPECT_EQ(JudgeReply(api, reply), AttemptVerdict::Unknown) << c.Name;
    }
    // The handshake fails on the certificate before any HTTP is sent, so the server records no
    // request and the expanded domain never leaves.
    EXPECT_EQ(untrusted.RequestCount(), 0u);
}

// A reply past the attempt's cap, or past what its run may still hold, is cut there and judged
// on what was kept, and its log says so; a reply of exactly the cap is whole.
TEST(SubmitRegistration, AHugeReplyIsCutAtItsCapAndSaysSo) {
    const size_t cap = CurrentReplyLimits().PerAttempt;
    FakeRegistrar registrar;
    ApiInfo api = Contact();
    api.CommonUrl = registrar.Url("/r");
    api.SuccessValue = "OK";
    ReplyBudget run(cap / 2);
    const struct {
        const char* Name;
        std::string Body;
        ReplyBudget* Budget;
        ReplyCut Cut;
        size_t Kept;
    } cases[] = {
        {"past the cap", "OK" + std::string(cap, 'x'), nullptr, ReplyCut::AttemptCap, cap},
        {"exactly the cap", "OK" + std::string(cap - 2, 'x'), nullptr, ReplyCut::None, cap},
        {"past the run's budget", "OK" + std::string(cap, 'x'), &run, ReplyCut::RunMemory, cap / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        registrar.SetReply(FakeReply::Text(c.Body));
        HttpRequestInfo request = RegistrationRequest(api, "abc.com", NewAttemptContext());
        request.Budget = c.Budget;
        const RegistrationReply reply = SendRegistration(request);
        EXPECT_EQ(reply.Reason, "");
        EXPECT_EQ(reply.Facts.Cut, c.Cut);
        EXPECT_EQ(reply.Text.size(), c.Kept + 2) << "what was kept, and the last line's CR LF";
        EXPECT_EQ(JudgeReply(api, reply), AttemptVerdict::Success) << "judged on what was kept";
        const std::string kept = std::to_string(c.Kept);
        EXPECT_EQ(AttemptReason(reply, ""),
                  c.Cut == ReplyCut::AttemptCap
                      ? "回复超过 1024 KiB（reply_cap_kb），只按前 " + kept + " 字节判断"
                  : c.Cut == ReplyCut::RunMemory
                      ? "本次运行收到的回复超过 256 MiB（reply_memory_mb），此回复只按前 " + kept +
                            " 字节判断"
                      : "");
    }
}

TEST(SubmitRegistration, ARequestThatReachedTheRegistrarIsNeverSentAgain) {
    FakeRegistrar registrar;
    ApiInfo api = Contact();
    api.IsPost = true;
    api.PostData = "order=$DOMAIN$";
    api.CommonUrl = registrar.Url("/order");
    // The three replies cover a connection dropped with no answer, one dropped in the middle of a
    // line, and a server error. In each the order may already have been taken, so a second send
    // could place it twice.
    for (const FakeReply& reply : {FakeReply::Reset(), FakeReply::Reset("half a line"),
                                   FakeReply::Text("").WithStatus(500)}) {
        registrar.SetReply(reply);
        const size_t before = registrar.RequestCount();
        SubmitRegistration(api, "abc.com");
        // The result of the call is ignored; what matters is that the server saw one request and
        // no more.
        EXPECT_EQ(registrar.RequestCount(), before + 1);
    }
}

TEST(SubmitRegistration, ManyAttemptsAtOnceOnOneRecord) {
    FakeRegistrar plain;
    FakeRegistrar secure(FakeRegistrar::Tls::Trusted);
    // One request in four gets the success marker, by its number on that server. The cycle, not
    // the domain, decides, so the totals hold in whatever order the threads arrive.
    const auto script = [](const RecordedRequest& request, size_t number) {
        return FakeReply::Text(number % 4 == 3 ? "result=OK " + request.Target : "result=BUSY");
    };
    plain.SetScript(script);
    secure.SetScript(script);
    ApiInfo http = Contact();
    http.CommonUrl = plain.Url("/r?d=$DOMAIN$");
    http.SuccessValue = "OK";
    http.FailureValue = "BUSY";
    // Copied after the markers are set, so both records are judged alike and differ in their URL
    // alone.
    ApiInfo https = http;
    https.CommonUrl = secure.Url("/r?d=$DOMAIN$");

    constexpr int kAttempts = 64;
    std::atomic<int> successes{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kAttempts; ++i) {
        // The index is captured by value because the loop moves on while the thread runs. The rest
        // is captured by reference and stays alive until the joins below; the two records are only
        // read.
        threads.emplace_back([&, i] {
            const ApiInfo& api = i % 2 == 0 ? http : https;
            const RegistrationReply reply =
                SubmitRegistration(api, "d" + std::to_string(i) + ".com");
            switch (JudgeReply(api, reply)) {
            case AttemptVerdict::Success:
                ++successes;
                break;
            case AttemptVerdict::Failure:
                ++failures;
                break;
            // Neither is counted, so a lost or misread reply makes the sums below fall short.
            case AttemptVerdict::Unknown:
            case AttemptVerdict::Pending:
                break;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Each server gets 32 of the 64 attempts and answers 8 of them with OK, which makes 16
    // successes and 48 failures.
    EXPECT_EQ(successes, kAttempts / 4);
    EXPECT_EQ(failures, kAttempts - kAttempts / 4);
    // One request for each attempt also shows that none was repeated under load.
    EXPECT_EQ(plain.RequestCount() + secure.RequestCount(), static_cast<size_t>(kAttempts));
}

TEST(SubmitRegistration, TheHeaderBlockIs160Bytes) {
    FakeRegistrar registrar;
    ApiInfo api = Contact();
    api.CommonUrl = registrar.Url("/r");
    SubmitRegistration(api, "abc.com");
    const RecordedRequest request = registrar.Requests().at(0);
    size_t bytes = 0;
    for (const char* name : {"Content-Type", "Pragma", "User-Agent"}) {
        bytes += std::string(name).size() + 2 + request.Header(name).size() + 2;
    }
    EXPECT_EQ(bytes, 160u);
}

// The interface's own rules judge what the registrar really sent back: a JSON field, a queued
// order, a status code, with the body of an error reply kept only when the interface asks.
TEST(SubmitRegistration, TheInterfacesRulesJudgeTheReply) {
    FakeRegistrar registrar;
    struct Case {
        const char* Name;
        FakeReply Reply;
        // Sets KeepErrorReply, which decides whether the body of an error status reaches the
        // rules.
        bool KeepErrorReply;
        AttemptVerdict Expected;
    };
    // The two 409 cases send the same body: dropped, it leaves nothing to match and gives Unknown;
    // kept, it matches the pending rule. The 500 case keeps its body as well, yet a success text
    // there does not count.
    const Case cases[] = {
        {"pointed value says success", FakeReply::Text(R"({"status":"SUCCESS","id":7})"), false,
         AttemptVerdict::Success},
        {"an error field is no failure when failure is the status",
         FakeReply::Text(R"({"status":"ERROR"})"), false, AttemptVerdict::Unknown},
        {"queued", FakeReply::Text(R"({"status":"QUEUED"})").WithStatus(202), false,
         AttemptVerdict::Pending},
        {"success text in a 500 never succeeds",
         FakeReply::Text(R"({"status":"SUCCESS"})").WithStatus(500), true, AttemptVerdict::Unknown},
        {"a refused credential is a failure by its status", FakeReply::Text("{}").WithStatus(401),
         false, AttemptVerdict::Failure},
        {"an error body is dropped unless kept",
         FakeReply::Text(R"({"status":"QUEUED"})").WithStatus(409), false, AttemptVerdict::Unknown},
        {"a kept error body is judged", FakeReply::Text(R"({"status":"QUEUED"})").WithStatus(409),
         true, AttemptVerdict::Pending},
        {"not JSON", FakeReply::Text("<html>gateway</html>"), false, AttemptVerdict::Unknown},
    };
    for (const auto& c : cases) {
        ApiInfo api = Contact();
        api.CommonUrl = registrar.Url("/v1/register");
        // A pointer rule is written as the path, an equals sign and the expected value, so this
        // one matches {"status":"SUCCESS"}.
        api.SuccessValue = "/status=SUCCESS";
        // Read as a list of status codes because FailureKind is HttpStatus. That is why "ERROR" in
        // a 200 reply is Unknown here, and why a 401 fails with its body dropped.
        api.FailureValue = "401,403";
        api.Options.SuccessKind = RuleKind::JsonPointer;
        api.Options.FailureKind = RuleKind::HttpStatus;
        api.Options.Pending = {RuleKind::JsonPointer, "/status=QUEUED"};
        api.Options.KeepErrorReply = c.KeepErrorReply;
        registrar.SetReply(c.Reply);
        const RegistrationReply reply = SubmitRegistration(api, "abc.com");
        // The status is reported even when the body of an error reply has been dropped.
        EXPECT_EQ(reply.Status(), c.Reply.Status) << c.Name;
        EXPECT_EQ(JudgeReply(api, reply), c.Expected) << c.Name << ": " << reply.Text;
    }
    // The marker fields still work as the error rule when only success is a pointer.
    ApiInfo api = Contact();
    api.CommonUrl = registrar.Url("/r");
    api.SuccessValue = "/status=SUCCESS";
    // FailureKind keeps its default, so this is searched for as plain text. The quotes belong to
    // the marker and match the quoted JSON value.
    api.FailureValue = "\"ERROR\"";
    api.Options.SuccessKind = RuleKind::JsonPointer;
    registrar.SetReply(FakeReply::Text(R"({"status":"ERROR"})"));
    EXPECT_EQ(JudgeReply(api, SubmitRegistration(api, "abc.com")), AttemptVerdict::Failure);
}

TEST(SubmitRegistration, ReportsRetryAfterOfABusyReply) {
    FakeRegistrar registrar;
    ApiInfo api = Contact();
    api.CommonUrl = registrar.Url("/r");
    // A server's request to wait has to get through although the reply counts as an error and its
    // body is dropped.
    registrar.SetReply(FakeReply::Text("slow down").WithStatus(429).WithRetryAfter("120"));
    RegistrationReply reply = SubmitRegistration(api, "abc.com");
    EXPECT_EQ(reply.Status(), 429);
    // Handed on as the raw header text, not yet turned into a duration.
    EXPECT_EQ(reply.RetryAfter(), "120");
    EXPECT_EQ(reply.Reason, "HTTP 429");
    EXPECT_EQ(reply.Text, "");
    registrar.SetReply(FakeReply::Text("ok"));
    reply = SubmitRegistration(api, "abc.com");
    // A reply without the header gives an empty string, and the 120 from the call before must not
    // linger.
    EXPECT_EQ(reply.RetryAfter(), "");
    EXPECT_EQ(reply.Status(), 200);
}
