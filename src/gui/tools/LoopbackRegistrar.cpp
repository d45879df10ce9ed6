/*
 * Answers HTTP requests on a local port with one prepared reply, whatever was asked. The
 * constructor opens the listener and hands it to a thread, which serves connections one after
 * another. The destructor only raises a flag, and the thread closes the listener when it next sees
 * that flag or a program stop.
 */
#include "gui/tools/LoopbackRegistrar.h"

#include "core/runtime/ThreadRegistry.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace regsniper {

namespace {
constexpr int kPollMs = 50;

// Reads the request head (bounded by size and time), then answers and closes.
void Answer(int connection, const std::string& reply) {
    std::string request;
    char buffer[4096];
    // At most 20 waits of 50 ms, so a silent client holds up the next one for about a second; the
    // reply is sent even when the head is incomplete.
    for (int polls = 0;
         polls < 20 && request.find("\r\n\r\n") == std::string::npos && request.size() < 65536;
         ++polls) {
        pollfd readable{connection, POLLIN, 0};
        if (poll(&readable, 1, kPollMs) <= 0) {
            continue;
        }
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) {
            break;
        }
        request.append(buffer, static_cast<size_t>(got));
    }
    (void)send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
    close(connection);
}
} // namespace

LoopbackRegistrar::LoopbackRegistrar(std::string body) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        return;
    }
    // The port stays 0, so bind picks a free one and getsockname writes it back into address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(listener);
        return;
    }
    port_ = ntohs(address.sin_port);
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\n"
                              "Content-Length: " +
                              std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    // The thread works on its captures and never touches this, so it may run on after the object
    // is gone, until its current poll or answer ends.
    const bool started = Threads().Start([listener, reply, done = done_] {
        while (!done->load() && !Threads().Stopping()) {
            pollfd incoming{listener, POLLIN, 0};
            if (poll(&incoming, 1, kPollMs) > 0) {
                const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (connection >= 0) {
                    Answer(connection, reply);
                }
            }
        }
        close(listener);
    });
    // A thread that never started cannot close the listener, so it is closed here, and port 0
    // makes Url return an empty string.
    if (!started) {
        close(listener);
        port_ = 0;
    }
}

LoopbackRegistrar::~LoopbackRegistrar() {
    done_->store(true);
}

std::string LoopbackRegistrar::Url() const {
    return port_ == 0 ? std::string() : "http://127.0.0.1:" + std::to_string(port_);
}

} // namespace regsniper
