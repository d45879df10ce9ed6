// A registrar API on 127.0.0.1 for tests and benchmarks: HTTP or HTTPS (certificates from the
// project's own test CA), every request recorded, replies by script.
//
//   FakeRegistrar registrar(FakeRegistrar::Tls::Trusted);
//   registrar.SetReply(FakeReply::Text("result=ok\n"));
//   api.CommonUrl = registrar.Url("/reg?name=$DOMAIN$");
//   ... SubmitRegistration(api, "abc.com") ...
//   EXPECT_EQ(registrar.Requests().at(0).Target, "/reg?name=abc.com");
//
// Per-request scripts get the request and its number (0 for the first):
//   registrar.SetScript([](const RecordedRequest&, size_t n) {
//       return FakeReply::Text(n >= 3 ? "success" : "busy");
//   });
// and "hold every reply for 30 s" is SetReply(FakeReply::Text("...").WithDelay(30s)).
//
// Making one also prepares the process for it: HttpGlobalInit, and the test CA becomes the
// process's extra CA (SetProcessCaFile), so the HTTP client trusts Tls::Trusted servers without
// an application object; an entry point's UseNetworkSettings puts the ca_file setting (if set) in
// its place. A program in another process is given TestCaFile() (for regsniper-cli:
// --set ca_file=...).
//
// Destruction is prompt: held replies (Delay, Hang) end at once and the server stops.
#pragma once
#include "core/interfaces/ApiInfo.h"
#include "support/TestCertificates.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace regsniper::test {

struct RecordedRequest {
    std::string Method;
    std::string Target; // path and query exactly as sent
    std::vector<std::pair<std::string, std::string>> Headers;
    std::string Body;
    std::chrono::steady_clock::time_point Arrival;

    // The first header of that name (case-insensitive); empty when absent.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
};

// One scripted reply, made with the shorthands:
//   FakeReply::Text("ok\n").WithStatus(500).WithDelay(30s), FakeReply::Reset(), FakeReply::Hang(),
//   FakeReply::Text("late").UntilReleased()
struct FakeReply {
    enum class Action {
        Answer, // status, headers and body
        Reset,  // the connection is reset: before any reply byte when Body is empty, else after
                // the status, headers (announcing one byte more) and Body
        Hang,   // the request is read and never answered (until the registrar goes away)
    };
    int Status = 200;
    std::string Body;
    std::string Location;   // sent as the Location header when not empty (for 302)
    std::string RetryAfter; // sent as the Retry-After header when not empty (for 429, 503)
    std::chrono::milliseconds Delay{0};
    bool Gated = false; // held until the test calls ReleaseHeld (or the registrar goes away)
    Action Do = Action::Answer;

    static FakeReply Text(std::string body);
    static FakeReply Reset(std::string bodyBefore = {});
    static FakeReply Hang();
    FakeReply WithStatus(int status) const;
    FakeReply WithLocation(std::string location) const;
    FakeReply WithRetryAfter(std::string value) const;
    FakeReply WithDelay(std::chrono::milliseconds delay) const;
    FakeReply UntilReleased() const;
};

class FakeRegistrar {
public:
    enum class Tls { None, Trusted, UntrustedIssuer, WrongHost };
    using Script = std::function<FakeReply(const RecordedRequest&, size_t number)>;

    explicit FakeRegistrar(Tls tls = Tls::None);
    ~FakeRegistrar();
    FakeRegistrar(const FakeRegistrar&) = delete;
    FakeRegistrar& operator=(const FakeRegistrar&) = delete;

    int Port() const { return port_; }
    // "http://127.0.0.1:PORT" (https with TLS) followed by `pathAndQuery`.
    std::string Url(std::string_view pathAndQuery = "/") const;

    // Every request gets this reply (the default is 200 with an empty body).
    void SetReply(FakeReply reply);
    void SetScript(Script script);
    // How long a connection may wait for its request before the registrar closes it (5 s
    // unless set); set it before the connections it is for.
    void SetIdleTimeout(std::chrono::seconds limit);

    std::vector<RecordedRequest> Requests() const;
    size_t RequestCount() const;
    // Waits until at least `count` requests have arrived, at most `limit`; false on time-out.
    bool WaitForRequests(size_t count, std::chrono::milliseconds limit) const;
    // Lets every reply made UntilReleased go, those held now and those to come.
    void ReleaseHeld();

private:
    void Handle(const httplib::Request& request, httplib::Response& response);
    // Waits up to `duration`; returns early (false) when the registrar is going away.
    bool Hold(std::chrono::milliseconds duration);

    Tls tls_;
    std::unique_ptr<httplib::Server> server_;
    std::thread listener_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable closing_;
    mutable std::condition_variable arrived_;
    bool closed_ = false;
    bool released_ = false;
    Script script_;
    std::vector<RecordedRequest> requests_;
};

// An interface that asks `registrar` at /NAME?d=$DOMAIN$ (GET), with these verdict texts.
ApiInfo RegistrarInterface(const FakeRegistrar& registrar, const std::string& name,
                           const std::string& success, const std::string& failure);

} // namespace regsniper::test
