// The HTTP client against the fake registrar: how replies become reply text, what goes on the
// wire, and how failures end an exchange without ever repeating a request.
#include "core/interfaces/HttpClient.h"
#include "app/CMainApp.h"
#include "core/runtime/ThreadRegistry.h"
#include "support/FakeRegistrar.h"
#include "support/FreshThreads.h"
#include "support/ScopedTimeouts.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

// Status is the return value of SendHttpRequest, not the HTTP status: 0 for a completed exchange,
// even one answered with 500, and -1 for one that failed.
struct Sent {
    int Status;
    std::string Reply;
};

Sent Send(const std::string& url, bool https, bool post = false, std::string body = {},
          std::string headers = "X-Test: 1\r\n") {
    // The members are filled by position, headers before body, which is the reverse of this
    // helper's own parameter order.
    HttpRequestInfo request{url, https, post, std::move(headers), std::move(body)};
    Sent sent{0, {}};
    // Reply is filled through a reference while the exchange runs, so it can hold complete lines
    // even when Status ends up as -1.
    sent.Status = SendHttpRequest(request, sent.Reply);
    return sent;
}

std::string ManyLines(size_t bytes) {
    std::string body;
    // The size is rounded up to whole lines of 100 bytes. 10 * 1024 * 1024 is 10,485,760, so the
    // result has 104,858 lines and 10,485,800 bytes.
    while (body.size() < bytes) {
        body += std::string(99, 'x') + "\n";
    }
    return body;
}

struct ReplyCase {
    const char* Name;
    FakeReply Reply;
    int Status;
    std::string Text;
};

} // namespace

// The exchanges check the registry's stop flag, and some tests raise it.
class HttpClient : public FreshThreadsTest {};

TEST_F(HttpClient, RepliesBecomeCrLfLinesAndOnlySuccessStatusesKeepTheirBody) {
    // Lines up to the reply cap, in many pieces.
    const std::string big = ManyLines(CurrentReplyLimits().PerAttempt - 100);
    std::string bigText;
    for (size_t i = 0; i < big.size(); i += 100) {
        bigText += big.substr(i, 99) + "\r\n";
    }
    const ReplyCase cases[] = {
        {"two characters without line end", FakeReply::Text("ok"), 0, "ok\r\n"},
        {"CR LF lines keep their CR", FakeReply::Text("a\r\nb\r\n"), 0, "a\r\r\nb\r\r\n"},
        {"last line without LF", FakeReply::Text("one\ntwo"), 0, "one\r\ntwo\r\n"},
        {"empty lines stay", FakeReply::Text("\n\nx\n"), 0, "\r\n\r\nx\r\n"},
        {"empty body", FakeReply::Text(""), 0, ""},
        {"UTF-8 bytes unchanged", FakeReply::Text("注册成功 ok\n"), 0, "注册成功 ok\r\n"},
        {"201 counts as success", FakeReply::Text("made\n").WithStatus(201), 0, "made\r\n"},
        {"302 is not followed",
         FakeReply::Text("moved\n").WithStatus(302).WithLocation("/elsewhere"), 0, ""},
        {"500 error page dropped", FakeReply::Text("<h1>error</h1>\n").WithStatus(500), 0, ""},
        {"1 MiB body", FakeReply::Text(big), 0, bigText},
    };
    for (const auto tls : {FakeRegistrar::Tls::None, FakeRegistrar::Tls::Trusted}) {
        FakeRegistrar registrar(tls);
        for (const auto& c : cases) {
            registrar.SetReply(c.Reply);
            const size_t before = registrar.RequestCount();
            const Sent sent = Send(registrar.Url("/reg"), tls != FakeRegistrar::Tls::None);
            EXPECT_EQ(sent.Status, c.Status) << c.Name;
            EXPECT_TRUE(sent.Reply == c.Text)
                << c.Name << ": got " << sent.Reply.size() << " bytes";
            EXPECT_EQ(registrar.RequestCount(), before + 1) << c.Name << ": one request each";
        }
    }
}

TEST_F(HttpClient, PostSendsTheHeaderBlockAndTheBodyBytesUnchanged) {
    FakeRegistrar registrar;
    const std::string body("a=1&b=%20+x&c=\xe4\xb8\xad&d=\0end", 25);
    const std::string headers = "Content-Type: application/x-www-form-urlencoded;charset=UTF-8\r\n"
                                "Pragma: no-cache\r\n";
    ASSERT_EQ(Send(registrar.Url("/api/reg?x=1&y=2"), false, true, body, headers).Status, 0);
    const auto requests = registrar.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Method, "POST");
    EXPECT_EQ(requests[0].Target, "/api/reg?x=1&y=2");
    EXPECT_EQ(requests[0].Body, body);
    EXPECT_EQ(requests[0].Header("Content-Type"),
              "application/x-www-form-urlencoded;charset=UTF-8");
    EXPECT_EQ(requests[0].Header("Pragma"), "no-cache");
    EXPECT_EQ(requests[0].Header("Content-Length"), std::to_string(body.size()));
    EXPECT_FALSE(requests[0].HasHeader("Expect"));
    EXPECT_FALSE(requests[0].HasHeader("Cookie"));
}

TEST_F(HttpClient, GetSendsNoBody) {
    FakeRegistrar registrar;
    ASSERT_EQ(
        Send(registrar.Url("/q?name=abc.com&addr=No 5 Road"), false, false, "ignored=1").Status, 0);
    const auto requests = registrar.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Method, "GET");
    EXPECT_EQ(requests[0].Target, "/q?name=abc.com&addr=No%205%20Road") << "a space cannot go raw";
    EXPECT_EQ(requests[0].Body, "");
    EXPECT_FALSE(requests[0].HasHeader("Content-Length"));
    EXPECT_EQ(requests[0].Header("X-Test"), "1");
}

TEST_F(HttpClient, TheTlsFlagDecidesTheSchemeWhateverTheUrlSays) {
    FakeRegistrar secure(FakeRegistrar::Tls::Trusted);
    secure.SetReply(FakeReply::Text("tls"));
    const std::string plainUrl = "http://127.0.0.1:" + std::to_string(secure.Port()) + "/r";
    EXPECT_EQ(Send(plainUrl, true).Reply, "tls\r\n");

    FakeRegistrar plain;
    plain.SetReply(FakeReply::Text("plain"));
    const std::string mixedCase = "HtTpS://127.0.0.1:" + std::to_string(plain.Port()) + "/r";
    EXPECT_EQ(Send(mixedCase, false).Reply, "plain\r\n");
}

TEST_F(HttpClient, TheApplicationsCaFileSettingAddsTrust) {
    FakeRegistrar registrar(FakeRegistrar::Tls::Trusted);
    registrar.SetReply(FakeReply::Text("ok"));
    SetProcessCaFile("");
    {
        TestWorkDir dir;
        ScopedMessageRecorder messages;
        CMainApp app;
        EXPECT_EQ(Send(registrar.Url("/r"), true).Status, -1) << "the system store alone";
        app.State.Settings.Set("ca_file", TestCaFile());
        UseNetworkSettings(app.State);
        EXPECT_EQ(Send(registrar.Url("/r"), true).Reply, "ok\r\n");
        app.State.Settings.Set("ca_file", "/nonexistent/ca.pem");
        UseNetworkSettings(app.State);
        EXPECT_EQ(Send(registrar.Url("/r"), true).Status, -1);
    }
    SetProcessCaFile(TestCaFile());
    EXPECT_EQ(registrar.RequestCount(), 1u);
}

TEST_F(HttpClient, FailuresGiveMinusOneAndKeepOnlyTheLinesAlreadyRead) {
    struct FailCase {
        const char* Name;
        FakeRegistrar::Tls Tls;
        FakeReply Reply;
        std::string Text;
        size_t Requests;
    };
    const FailCase cases[] = {
        {"reset before any reply", FakeRegistrar::Tls::None, FakeReply::Reset(), "", 1},
        {"reset in the middle of the body", FakeRegistrar::Tls::None,
         FakeReply::Reset("line1\nline2\npart"), "line1\r\nline2\r\n", 1},
        {"reset over TLS", FakeRegistrar::Tls::Trusted, FakeReply::Reset(), "", 1},
        {"untrusted certificate", FakeRegistrar::Tls::UntrustedIssuer, FakeReply::Text("x"), "", 0},
        {"certificate for another host", FakeRegistrar::Tls::WrongHost, FakeReply::Text("x"), "",
         0},
    };
    for (const auto& c : cases) {
        FakeRegistrar registrar(c.Tls);
        registrar.SetReply(c.Reply);
        const Sent sent = Send(registrar.Url("/reg"), c.Tls != FakeRegistrar::Tls::None);
        EXPECT_EQ(sent.Status, -1) << c.Name;
        EXPECT_EQ(sent.Reply, c.Text) << c.Name;
        EXPECT_EQ(registrar.RequestCount(), c.Requests) << c.Name << ": never sent twice";
    }
}

TEST_F(HttpClient, UnreachableOrMalformedAddressesFail) {
    int closedPort = 0;
    {
        FakeRegistrar gone;
        closedPort = gone.Port();
    }
    const std::string urls[] = {
        "http://127.0.0.1:" + std::to_string(closedPort) + "/reg",
        "http://registrar.invalid/reg",
        "127.0.0.1/no-scheme",
        "ftp://127.0.0.1/reg",
        "http://[::1/broken",
    };
    for (const auto& url : urls) {
        const Sent sent = Send(url, false);
        EXPECT_EQ(sent.Status, -1) << url;
        EXPECT_EQ(sent.Reply, "") << url;
    }
}

TEST_F(HttpClient, AReplyThatKeepsUsWaitingPastTheReceiveTimeOutFailsAndIsNotRepeated) {
    FakeRegistrar registrar;
    registrar.SetReply(FakeReply::Text("late").WithDelay(20s));
    ScopedTimeouts timeouts({.ReceiveQuiet = 1s});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Send(registrar.Url("/slow"), false, true, "order=1").Status, -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_TRUE(registrar.WaitForRequests(1, 5s));
    EXPECT_FALSE(registrar.WaitForRequests(2, 200ms)) << "never sent again";
}

// A TCP listener on 127.0.0.1 that never accepts: the system completes connections into its
// queue and buffers what they send, until queue or buffer is full.
class SilentListener {
public:
    explicit SilentListener(int backlog) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        address_.sin_family = AF_INET;
        address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address_;
        // The port is still 0 here, which makes the system choose a free one. getsockname below
        // writes the real number back into address_ for Url to use.
        bind(fd_, reinterpret_cast<sockaddr*>(&address_), size);
        listen(fd_, backlog);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address_), &size);
    }
    ~SilentListener() {
        for (const int fd : clients_) {
            close(fd);
        }
        close(fd_);
    }
    std::string Url() const {
        return "http://127.0.0.1:" + std::to_string(ntohs(address_.sin_port)) + "/r";
    }
    // Fills the queue of a listener with backlog 0: later connection attempts get no answer
    // at all, as from a registrar that is down.
    void FillQueue() {
        for (int i = 0; i < 2; ++i) {
            clients_.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
            // The sockets do not block, so an attempt that finds the queue full returns
            // immediately instead of hanging the test.
            connect(clients_.back(), reinterpret_cast<const sockaddr*>(&address_), sizeof address_);
        }
        // Gives the attempts time to reach the queue before the test makes its own.
        std::this_thread::sleep_for(50ms);
    }

private:
    int fd_;
    sockaddr_in address_{};
    // These stay open until the destructor runs, so that they go on occupying the queue.
    std::vector<int> clients_;
};

TEST_F(HttpClient, AConnectionThatCannotBeMadeIsTriedThreeTimes) {
    SilentListener down(0);
    down.FillQueue();
    ScopedTimeouts timeouts({.Connect = 300ms});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Send(down.Url(), false).Status, -1);
    const auto took = std::chrono::steady_clock::now() - start;
    // Well past two time-outs: a third try was made (the library's timers may each end a
    // millisecond early).
    EXPECT_GE(took, 750ms) << "the connect time-out, then two retries";
    EXPECT_LT(took, 10s);
}

TEST_F(HttpClient, ARequestThatStopsGoingOutFailsAfterTheSendTimeOut) {
    SilentListener stuck(8);
    ScopedTimeouts timeouts({.SendQuiet = 300ms});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Send(stuck.Url(), false, true, std::string(64 << 20, 'x')).Status, -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

TEST_F(HttpClient, RaisingTheStopFlagEndsAnExchangeInFlight) {
    FakeRegistrar registrar;
    registrar.SetReply(FakeReply::Hang());
    auto call = std::async(std::launch::async, [&] { return Send(registrar.Url("/slow"), false); });
    ASSERT_TRUE(registrar.WaitForRequests(1, 5s));
    Threads().StopAll();
    // The reply is held for a day; only the stop flag can end the call this soon.
    ASSERT_EQ(call.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(call.get().Status, -1);
    EXPECT_EQ(registrar.RequestCount(), 1u);
}

TEST_F(HttpClient, ManyExchangesAtOnceShareNothing) {
    FakeRegistrar plain;
    FakeRegistrar secure(FakeRegistrar::Tls::Trusted);
    const auto echo = [](const RecordedRequest& request, size_t) {
        return FakeReply::Text(request.Target + "\n").WithDelay(20ms);
    };
    plain.SetScript(echo);
    secure.SetScript(echo);
    constexpr int kCalls = 48;
    std::atomic<int> right{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kCalls; ++i) {
        threads.emplace_back([&, i] {
            const bool https = i % 2 == 1;
            const std::string path = "/reg?n=" + std::to_string(i);
            const Sent sent = Send((https ? secure : plain).Url(path), https, i % 3 == 0, "b");
            right += sent.Status == 0 && sent.Reply == path + "\r\n";
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(right, kCalls);
    EXPECT_EQ(plain.RequestCount() + secure.RequestCount(), static_cast<size_t>(kCalls));
}

TEST(HttpGet, ReturnsStatusAndBodyCutAtTheLimit) {
    FakeRegistrar registrar(FakeRegistrar::Tls::Trusted);
    registrar.SetReply(FakeReply::Text("vision:301\r\nrest"));
    HttpGetResult whole = HttpGet(registrar.Url("/new_vision.txt"), "", 1000);
    EXPECT_EQ(whole.Status, 200);
    // Unlike SendHttpRequest, HttpGet hands back the HTTP status and the bytes as they came, with
    // no line endings added. The 404 case below keeps its body as well.
    EXPECT_EQ(whole.Body, "vision:301\r\nrest");

    HttpGetResult cut = HttpGet(registrar.Url("/big"), "", 6);
    EXPECT_EQ(cut.Status, 200);
    // Reaching the limit is not an error: the first 6 bytes of "vision:301" are returned and the
    // status stays 200.
    EXPECT_EQ(cut.Body, "vision");

    registrar.SetReply(FakeReply::Text("missing").WithStatus(404));
    HttpGetResult missing = HttpGet(registrar.Url("/none"), "Accept: text/plain\r\n", 1000);
    EXPECT_EQ(missing.Status, 404);
    EXPECT_EQ(missing.Body, "missing");
    EXPECT_EQ(registrar.Requests().back().Header("Accept"), "text/plain");
}

TEST(HttpGet, FailureCarriesTheLibraryDescription) {
    FakeRegistrar stranger(FakeRegistrar::Tls::UntrustedIssuer);
    HttpGetResult result = HttpGet(stranger.Url("/x"), "", 100);
    EXPECT_EQ(result.Status, -1);
    EXPECT_NE(result.Error, "");

    HttpGetResult unresolved = HttpGet("http://downloads.invalid/x", "", 100);
    EXPECT_EQ(unresolved.Status, -1);
    // The error text must name the host, so that a user can see which address could not be
    // resolved.
    EXPECT_NE(unresolved.Error.find("downloads.invalid"), std::string::npos) << unresolved.Error;
}

TEST(FakeRegistrar, HeldRepliesEndAtOnceWhenItGoesAway) {
    // Declared outside the block because the call has to outlive the registrar it is talking to.
    std::future<Sent> call;
    {
        FakeRegistrar registrar;
        registrar.SetReply(FakeReply::Text("late").WithDelay(30s));
        call = std::async(std::launch::async,
                          [url = registrar.Url("/held")] { return Send(url, false); });
        ASSERT_TRUE(registrar.WaitForRequests(1, 5s));
    }
    ASSERT_EQ(call.wait_for(10s), std::future_status::ready) << "the 30 s hold must not delay";
    // The held reply is delivered early, not dropped, when the registrar goes away, so the caller
    // still receives the full text.
    EXPECT_EQ(call.get().Reply, "late\r\n");
}
