#include "support/FirstByteServer.h"

#include "support/LoopbackSocket.h"
#include "support/TestCertificates.h"

#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace regsniper::test {

namespace {

constexpr int kPollMs = 20;
constexpr const char kReply[] =
    "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";

// Reads or writes through TLS when there is a session, else on the socket.
ssize_t Read(SSL* ssl, int fd, char* buffer, size_t size) {
    return ssl != nullptr ? SSL_read(ssl, buffer, static_cast<int>(size))
                          : recv(fd, buffer, size, 0);
}

void Write(SSL* ssl, int fd, const char* bytes, size_t size) {
    if (ssl != nullptr) {
        SSL_write(ssl, bytes, static_cast<int>(size));
    } else {
        send(fd, bytes, size, MSG_NOSIGNAL);
    }
}

} // namespace

FirstByteServer::FirstByteServer(bool tls) {
    if (tls) {
        const ServerIdentity identity = GetServerIdentity(ServerCertificate::Trusted);
        tls_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(tls_, identity.Certificate);
        SSL_CTX_use_PrivateKey(tls_, identity.Key);
    }
    listen_ = BindLoopback(SOCK_STREAM, port_);
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

FirstByteServer::~FirstByteServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    acceptor_.join();
    for (std::thread& connection : connections_) {
        connection.join();
    }
    close(listen_);
    SSL_CTX_free(tls_);
}

std::string FirstByteServer::Url() const {
    return std::string(tls_ != nullptr ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(port_) + "/drop";
}

std::vector<std::chrono::system_clock::time_point>
FirstByteServer::TakeArrivals(size_t count, std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, limit, [&] { return arrivals_.size() >= count; });
    std::vector<std::chrono::system_clock::time_point> taken;
    taken.swap(arrivals_);
    std::sort(taken.begin(), taken.end());
    return taken;
}

FirstByteServer::Connections FirstByteServer::Counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

void FirstByteServer::DropIdle() {
    std::lock_guard lock(mutex_);
    for (const int fd : idle_) {
        shutdown(fd, SHUT_RDWR);
    }
}

bool FirstByteServer::WaitReadable(int fd) const {
    while (true) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                return false;
            }
        }
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, kPollMs) > 0) {
            return true;
        }
    }
}

void FirstByteServer::AcceptLoop() {
    while (WaitReadable(listen_)) {
        const int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            std::lock_guard lock(mutex_);
            ++counts_.Accepted;
            ++counts_.Open;
            idle_.insert(fd);
            connections_.emplace_back([this, fd] { Serve(fd); });
        }
    }
}

void FirstByteServer::Serve(int fd) {
    SSL* ssl = nullptr;
    if (tls_ != nullptr) {
        ssl = SSL_new(tls_);
        SSL_set_fd(ssl, fd);
    }
    if (WaitReadable(fd) && (ssl == nullptr || SSL_accept(ssl) == 1)) {
        char buffer[4096];
        std::string request;
        // With TLS the client's first record after the handshake may still be a protocol one:
        // the arrival is that of the first byte of the request itself.
        while (WaitReadable(fd)) {
            const ssize_t got = Read(ssl, fd, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            if (request.empty()) {
                const auto now = std::chrono::system_clock::now();
                std::lock_guard lock(mutex_);
                idle_.erase(fd);
                arrivals_.push_back(now);
                arrived_.notify_all();
            }
            request.append(buffer, static_cast<size_t>(got));
            if (request.find("\r\n\r\n") != std::string::npos) {
                Write(ssl, fd, kReply, sizeof kReply - 1);
                break;
            }
        }
    }
    if (ssl != nullptr) {
        SSL_shutdown(ssl);
        SSL_free(ssl);
    }
    std::lock_guard lock(mutex_);
    idle_.erase(fd);
    --counts_.Open;
    close(fd);
}

} // namespace regsniper::test
