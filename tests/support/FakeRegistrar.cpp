#include "support/FakeRegistrar.h"

#include "core/interfaces/HttpClient.h"
#include "support/LoopbackConnections.h"
#include "support/Wait.h"

#include <httplib.h>

#include <stdexcept>
#include <strings.h>

namespace regsniper::test {

namespace {

using namespace std::chrono_literals;

// Enough workers that many attempts in flight (held replies included) are all served at once.
constexpr size_t kWorkers = 64;
// The server library listens with a backlog of 5; a burst of attempts would overflow it and
// wait a second for the SYN to be sent again.
constexpr int kBacklog = 1024;

std::unique_ptr<httplib::Server> MakeServer(FakeRegistrar::Tls tls) {
    if (tls == FakeRegistrar::Tls::None) {
        return std::make_unique<httplib::Server>();
    }
    const ServerCertificate kind = tls == FakeRegistrar::Tls::Trusted ? ServerCertificate::Trusted
                                   : tls == FakeRegistrar::Tls::UntrustedIssuer
                                       ? ServerCertificate::UntrustedIssuer
                                       : ServerCertificate::WrongHost;
    const ServerIdentity identity = GetServerIdentity(kind);
    return std::make_unique<httplib::SSLServer>(identity.Certificate, identity.Key);
}

bool IsServerNote(const std::string& name) {
    // The server library files the peer's and its own address as headers; they were not sent.
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
           name == "LOCAL_PORT";
}

} // namespace

FakeReply FakeReply::Text(std::string body) {
    FakeReply reply;
    reply.Body = std::move(body);
    return reply;
}

FakeReply FakeReply::Reset(std::string bodyBefore) {
    FakeReply reply = Text(std::move(bodyBefore));
    reply.Do = Action::Reset;
    return reply;
}

FakeReply FakeReply::Hang() {
    FakeReply reply;
    reply.Do = Action::Hang;
    return reply;
}

FakeReply FakeReply::WithStatus(int status) const {
    FakeReply reply = *this;
    reply.Status = status;
    return reply;
}

FakeReply FakeReply::WithLocation(std::string location) const {
    FakeReply reply = *this;
    reply.Location = std::move(location);
    return reply;
}

FakeReply FakeReply::WithRetryAfter(std::string value) const {
    FakeReply reply = *this;
    reply.RetryAfter = std::move(value);
    return reply;
}

FakeReply FakeReply::UntilReleased() const {
    FakeReply reply = *this;
    reply.Gated = true;
    return reply;
}

FakeReply FakeReply::WithDelay(std::chrono::milliseconds delay) const {
    FakeReply reply = *this;
    reply.Delay = delay;
    return reply;
}

std::string RecordedRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : Headers) {
        if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) {
            return value;
        }
    }
    return {};
}

bool RecordedRequest::HasHeader(std::string_view name) const {
    for (const auto& header : Headers) {
        if (header.first.size() == name.size() &&
            strncasecmp(header.first.data(), name.data(), name.size()) == 0) {
            return true;
        }
    }
    return false;
}

FakeRegistrar::FakeRegistrar(Tls tls) : tls_(tls), server_(MakeServer(tls)) {
    HttpGlobalInit();
    SetProcessCaFile(TestCaFile());
    if (!server_->is_valid()) {
        throw std::runtime_error("fake registrar: server not usable");
    }
    // Short socket time-outs keep shutdown prompt when a client went quiet mid-request.
    server_->set_read_timeout(2, 0);
    server_->set_write_timeout(2, 0);
    // One request per connection, as the program's client sends: no worker lingers waiting
    // for a next request on a connection (a reset one included).
    server_->set_keep_alive_max_count(1);
    server_->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        Handle(request, response);
    };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        throw std::runtime_error("fake registrar: cannot bind to 127.0.0.1");
    }
    WidenLoopbackBacklog(port_, kBacklog);
    listener_ = std::thread([this] { server_->listen_after_bind(); });
    WaitUntil([this] { return server_->is_running(); }, 5s);
    // Even before is_running() turns true the bound socket queues connections, so a slow start
    // only delays the first request.
}

FakeRegistrar::~FakeRegistrar() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    closing_.notify_all();
    server_->stop();
    listener_.join();
}

std::string FakeRegistrar::Url(std::string_view pathAndQuery) const {
    return std::string(tls_ == Tls::None ? "http" : "https") +
           "://127.0.0.1:" + std::to_string(port_) + std::string(pathAndQuery);
}

void FakeRegistrar::SetReply(FakeReply reply) {
    SetScript([reply = std::move(reply)](const RecordedRequest&, size_t) { return reply; });
}

void FakeRegistrar::SetScript(Script script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
}

void FakeRegistrar::SetIdleTimeout(std::chrono::seconds limit) {
    server_->set_keep_alive_timeout(limit.count());
}

std::vector<RecordedRequest> FakeRegistrar::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t FakeRegistrar::RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

bool FakeRegistrar::WaitForRequests(size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

void FakeRegistrar::ReleaseHeld() {
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    closing_.notify_all();
}

bool FakeRegistrar::Hold(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    return !closing_.wait_for(lock, duration, [this] { return closed_; });
}

void FakeRegistrar::Handle(const httplib::Request& request, httplib::Response& response) {
    RecordedRequest recorded{
        request.method, request.target, {}, request.body, std::chrono::steady_clock::now()};
    for (const auto& [name, value] : request.headers) {
        if (!IsServerNote(name)) {
            recorded.Headers.emplace_back(name, value);
        }
    }
    FakeReply reply;
    {
        std::lock_guard lock(mutex_);
        const size_t number = requests_.size();
        requests_.push_back(recorded);
        if (script_) {
            reply = script_(recorded, number);
        }
    }
    arrived_.notify_all();
    if (reply.Gated) {
        std::unique_lock lock(mutex_);
        closing_.wait(lock, [this] { return closed_ || released_; });
    }
    if (reply.Do == FakeReply::Action::Hang) {
        Hold(std::chrono::hours(24));
        ResetLoopbackConnection(port_, request.remote_port);
        return;
    }
    Hold(reply.Delay);
    if (reply.Do == FakeReply::Action::Reset && reply.Body.empty()) {
        ResetLoopbackConnection(port_, request.remote_port);
        return;
    }
    response.status = reply.Status;
    if (!reply.Location.empty()) {
        response.set_header("Location", reply.Location);
    }
    if (!reply.RetryAfter.empty()) {
        response.set_header("Retry-After", reply.RetryAfter);
    }
    if (reply.Do == FakeReply::Action::Reset) {
        response.set_content_provider(
            reply.Body.size() + 1, "text/plain",
            [this, &request, body = reply.Body](size_t, size_t, httplib::DataSink& sink) {
                sink.write(body.data(), body.size());
                ResetLoopbackConnection(port_, request.remote_port);
                return false;
            });
        return;
    }
    response.set_content(reply.Body, "text/plain");
}

ApiInfo RegistrarInterface(const FakeRegistrar& registrar, const std::string& name,
                           const std::string& success, const std::string& failure) {
    ApiInfo api;
    api.InterFaceName = name;
    api.CommonUrl = registrar.Url("/" + name + "?d=$DOMAIN$");
    api.SuccessValue = success;
    api.FailureValue = failure;
    return api;
}

} // namespace regsniper::test
