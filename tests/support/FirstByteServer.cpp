#include "support/FirstByteServer.h"

#include "support/TestCertificates.h"

#include <openssl/ssl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <optional>

namespace regsniper::test {

namespace {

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

// When the kernel received the first byte waiting on `fd` (peeked, not read): the arrival on
// the wire, however late this thread gets to run beside the client's. Empty when nothing waits,
// or when over TLS the waiting record is not application data.
std::optional<std::chrono::system_clock::time_point> WaitingByteArrival(int fd, bool tls) {
    constexpr unsigned char kTlsApplicationData = 23;
    unsigned char first = 0;
    iovec data{&first, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    if (recvmsg(fd, &message, MSG_PEEK | MSG_DONTWAIT) != 1 ||
        (tls && first != kTlsApplicationData)) {
        return std::nullopt;
    }
    for (cmsghdr* entry = CMSG_FIRSTHDR(&message); entry != nullptr;
         entry = CMSG_NXTHDR(&message, entry)) {
        if (entry->cmsg_level == SOL_SOCKET && entry->cmsg_type == SCM_TIMESTAMPNS) {
            timespec received{};
            std::memcpy(&received, CMSG_DATA(entry), sizeof received);
            return std::chrono::system_clock::time_point(
                std::chrono::duration_cast<std::chrono::system_clock::duration>(
                    std::chrono::seconds(received.tv_sec) +
                    std::chrono::nanoseconds(received.tv_nsec)));
        }
    }
    return std::nullopt;
}

// The TLS context with the test CA's trusted server identity.
SSL_CTX* ServerContext() {
    const ServerIdentity identity = GetServerIdentity(ServerCertificate::Trusted);
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(context, identity.Certificate);
    SSL_CTX_use_PrivateKey(context, identity.Key);
    return context;
}

} // namespace

void FirstByteServer::FreeContext::operator()(SSL_CTX* context) const {
    SSL_CTX_free(context);
}

FirstByteServer::FirstByteServer(bool tls) : tls_(tls ? ServerContext() : nullptr) {}

std::string FirstByteServer::Url() const {
    return std::string(tls_ != nullptr ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(tcp_.Port()) + "/drop";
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
    for (const NativeSocket fd : idle_) {
        shutdown(fd, SHUT_RDWR);
    }
}

void FirstByteServer::Accepted(NativeSocket fd) {
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    std::lock_guard lock(mutex_);
    ++counts_.Accepted;
    ++counts_.Open;
    idle_.insert(fd);
}

void FirstByteServer::Serve(NativeSocket fd) {
    // A registrar does its work on its own machine: here its threads yield the shared cores to
    // the program under measurement (the arrival times come from the kernel all the same).
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
    SSL* ssl = nullptr;
    if (tls_ != nullptr) {
        ssl = SSL_new(tls_.get());
        SSL_set_fd(ssl, fd);
    }
    if (tcp_.WaitReadable(fd) && (ssl == nullptr || SSL_accept(ssl) == 1)) {
        char buffer[4096];
        std::string request;
        // With TLS the client's first record after the handshake may still be a protocol one:
        // the arrival is that of the first byte of the request itself.
        while (tcp_.WaitReadable(fd)) {
            const auto waiting = WaitingByteArrival(fd, ssl != nullptr);
            const ssize_t got = Read(ssl, fd, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            if (request.empty()) {
                const auto arrival = waiting.value_or(std::chrono::system_clock::now());
                std::lock_guard lock(mutex_);
                idle_.erase(fd);
                arrivals_.push_back(arrival);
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
    // The server closes the socket once this returns: no DropIdle reaches it after that.
    std::lock_guard lock(mutex_);
    idle_.erase(fd);
    --counts_.Open;
}

} // namespace regsniper::test
