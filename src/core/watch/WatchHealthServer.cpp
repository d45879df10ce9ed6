#include "core/watch/WatchHealthServer.h"

#include "core/runtime/EventBus.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/text/Digests.h"
#include "core/watch/WatchHealth.h"
#include "core/watch/WatchMetrics.h"

#include <httplib.h>

namespace regsniper {

namespace {

// Requests are answered one at a time on the listening thread: a scrape now and then needs no
// pool, and no thread outside the registry is started. Each connection carries one request and
// gives up on a silent client soon, so no client holds the others off for long.
constexpr time_t kClientTimeoutSeconds = 2;

class InlineTasks : public httplib::TaskQueue {
public:
    explicit InlineTasks(std::function<void()> started) { started(); }
    void enqueue(std::function<void()> task) override { task(); }
    void shutdown() override {}
};

std::string BearerOf(const httplib::Request& request) {
    const std::string header = request.get_header_value("Authorization");
    constexpr std::string_view scheme = "Bearer ";
    return header.starts_with(scheme) ? header.substr(scheme.size()) : std::string();
}

} // namespace

WatchHealthServer::WatchHealthServer(SnapshotSource snapshot, WallClock now)
    : snapshot_(std::move(snapshot)), now_(now ? std::move(now) : WallClock(WallClockMs)),
      server_(std::make_unique<httplib::Server>()) {}

WatchHealthServer::~WatchHealthServer() {
    Stop();
}

HealthServerStatus WatchHealthServer::Start(const ListenAddress& address, std::string token,
                                            std::string& error) {
    if (!address.Loopback && token.empty()) {
        error = "listening on " + address.Host + " needs a token (--listen-token)";
        return HealthServerStatus::NeedsToken;
    }
    token_ = std::move(token);
    AddRoutes();
    server_->set_keep_alive_max_count(1);
    server_->set_read_timeout(kClientTimeoutSeconds, 0);
    server_->set_write_timeout(kClientTimeoutSeconds, 0);
    // httplib's default also sets SO_REUSEPORT, which would let a second server share the port
    // and take half of the scrapes: a port in use must be refused.
    server_->set_socket_options([](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes),
                   sizeof(yes));
    });
    server_->new_task_queue = [this] { return new InlineTasks([this] { Served(true); }); };
    port_ = address.Port == 0
                ? server_->bind_to_any_port(address.Host)
                : (server_->bind_to_port(address.Host, address.Port) ? address.Port : -1);
    if (port_ <= 0) {
        error = "cannot listen on " + address.Host + ":" + std::to_string(address.Port);
        port_ = 0;
        return HealthServerStatus::CannotListen;
    }
    {
        std::lock_guard lock(mutex_);
        listening_ = true;
    }
    const bool started = Threads().Start([this] {
        server_->listen_after_bind();
        Served(false);
    });
    std::unique_lock lock(mutex_);
    if (!started) {
        listening_ = false;
        error = "the program is stopping";
        return HealthServerStatus::CannotListen;
    }
    // The loop is up once it made its task queue: a Stop() from now on reaches it.
    changed_.wait(lock, [this] { return running_ || !listening_; });
    if (!listening_) {
        error = "cannot listen on " + address.Host + ":" + std::to_string(port_);
        return HealthServerStatus::CannotListen;
    }
    return HealthServerStatus::Listening;
}

void WatchHealthServer::Served(bool running) {
    std::lock_guard lock(mutex_);
    running_ = running;
    if (!running) {
        listening_ = false;
    }
    changed_.notify_all();
}

void WatchHealthServer::Stop() {
    std::unique_lock lock(mutex_);
    if (!listening_) {
        return;
    }
    lock.unlock();
    server_->stop();
    lock.lock();
    changed_.wait(lock, [this] { return !listening_; });
}

void WatchHealthServer::AddRoutes() {
    server_->set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
            if (token_.empty() || SameSecret(BearerOf(request), token_)) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            response.status = 401;
            response.set_header("WWW-Authenticate", "Bearer");
            response.set_content("token required\n", "text/plain; charset=utf-8");
            return httplib::Server::HandlerResponse::Handled;
        });
    server_->Get("/healthz", [this](const httplib::Request&, httplib::Response& response) {
        const WatchHealth health = HealthOf(snapshot_(), now_());
        response.status = health.Healthy ? 200 : 503;
        response.set_content(health.Reason + "\n", "text/plain; charset=utf-8");
    });
    server_->Get("/metrics", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(MetricsText(snapshot_(), now_()), kMetricsContentType);
    });
}

} // namespace regsniper
