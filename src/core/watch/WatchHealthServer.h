// The watcher's health and metrics over HTTP: GET /healthz (200 "ok" while healthy, 503 with
// what is wrong) and GET /metrics (the Prometheus text format), both read from a snapshot the
// owner supplies, so it runs beside any watcher (or a test's made-up one). With a token, every
// request must carry "Authorization: Bearer TOKEN"; a host that is not loopback needs one.
#pragma once
#include "core/watch/ListenAddress.h"
#include "core/watch/WatchSnapshot.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace httplib {
class Server;
} // namespace httplib

namespace regsniper {

enum class HealthServerStatus { Listening, NeedsToken, CannotListen };

class WatchHealthServer {
public:
    using SnapshotSource = std::function<WatchSnapshot()>;
    using WallClock = std::function<int64_t()>;

    explicit WatchHealthServer(SnapshotSource snapshot, WallClock now = {});
    ~WatchHealthServer();
    WatchHealthServer(const WatchHealthServer&) = delete;
    WatchHealthServer& operator=(const WatchHealthServer&) = delete;

    // Binds and serves on a thread of the registry until Stop(); `token` empty: none asked.
    // The token never appears in `error` or anywhere else the server writes.
    HealthServerStatus Start(const ListenAddress& address, std::string token, std::string& error);
    // The bound port (the chosen one when asked for port 0).
    int Port() const { return port_; }
    // Closes the socket and waits for the request being answered, if any. Idempotent.
    void Stop();

private:
    void AddRoutes();
    void Served(bool running);

    SnapshotSource snapshot_;
    WallClock now_;
    std::string token_;
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool running_ = false;
    bool listening_ = false;
};

} // namespace regsniper
