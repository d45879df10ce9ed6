#include "core/interfaces/ConnectionHold.h"

#include "core/platform/Sockets.h"

#include <utility>
#include <vector>

namespace regsniper {

ConnectionHold::ConnectionHold(AwaitGo awaitGo) : awaitGo_(std::move(awaitGo)) {}

void ConnectionHold::Install(CURL* easy) {
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, OnOpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, OnCloseSocket);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, OnBeforeRequest);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
}

// The sockets are ours to watch: libcurl tells nobody which one carries the transfer before the
// request is sent. Those of lost connection races are closed by then; the last one left open
// carries the transfer.
curl_socket_t ConnectionHold::OnOpenSocket(void* self, curlsocktype, curl_sockaddr* address) {
    const curl_socket_t socket = OpenSocket(address->family, address->socktype, address->protocol);
    if (socket != CURL_SOCKET_BAD) {
        static_cast<ConnectionHold*>(self)->sockets_.push_back(socket);
    }
    return socket;
}

int ConnectionHold::OnCloseSocket(void* self, curl_socket_t socket) {
    std::erase(static_cast<ConnectionHold*>(self)->sockets_, socket);
    return CloseSocket(socket);
}

// libcurl calls this once the connection (and its TLS) is up and before a byte of the request
// leaves; blocking here holds the finished handshakes until the request may go.
int ConnectionHold::OnBeforeRequest(void* self, char*, char*, int, int) {
    return static_cast<ConnectionHold*>(self)->Hold();
}

int ConnectionHold::Hold() {
    const bool go = awaitGo_([this] { return ServerHasClosed(); });
    // A connection found closed when the request may go is not written on either.
    const bool closed = ServerHasClosed();
    endedAt_ = std::chrono::steady_clock::now();
    ending_ = go && !closed ? Ending::Released : closed ? Ending::ServerClosed : Ending::Cancelled;
    return ending_ == Ending::Released ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

// An orderly close (FIN), a reset, or a TLS alert followed by the close. Bytes waiting without
// a close (a TLS 1.3 session ticket) leave the connection usable.
bool ConnectionHold::ServerHasClosed() const {
    if (sockets_.empty()) {
        return false; // not ours to tell; the request will find out
    }
    return SocketHungUp(sockets_.back());
}

} // namespace regsniper
