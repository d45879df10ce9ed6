// Holding a libcurl transfer between its handshakes and its request: installed on an easy
// handle, it lets libcurl connect (TCP and TLS) and then keeps the request back until it is let
// go, watching that the server does not close the connection meanwhile.
#pragma once
#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <vector>

namespace regsniper {

class ConnectionHold {
public:
    enum class Ending {
        Pending,      // the transfer has not reached its request (it could not connect)
        Released,     // the request went out
        ServerClosed, // the server closed the held connection; nothing was sent
        Cancelled,    // cancelled or the program stopping; nothing was sent
    };

    // Waits, once the connection is up, until the request may go: true to send it, false to
    // send nothing. It must give up (false) soon after `serverClosed()` turns true, so it looks
    // at it every few ten milliseconds.
    using AwaitGo = std::function<bool(const std::function<bool()>& serverClosed)>;

    explicit ConnectionHold(AwaitGo awaitGo);

    // Takes over the socket and pre-request callbacks of `easy`; the hold must outlive its
    // transfer.
    void Install(CURL* easy);

    // Once the transfer is over: whether the request can have left. Anything but Released
    // means not one byte of the request was written.
    Ending Result() const { return ending_; }
    // When the hold ended (the epoch while it has not): a quiet limit counts from there, not
    // from the handshakes.
    std::chrono::steady_clock::time_point EndedAt() const { return endedAt_; }

private:
    static curl_socket_t OnOpenSocket(void* self, curlsocktype purpose, curl_sockaddr* address);
    static int OnCloseSocket(void* self, curl_socket_t socket);
    static int OnBeforeRequest(void* self, char*, char*, int, int);
    int Hold();
    bool ServerHasClosed() const;

    AwaitGo awaitGo_;
    std::vector<curl_socket_t> sockets_; // open ones, in the order libcurl opened them
    Ending ending_ = Ending::Pending;
    std::chrono::steady_clock::time_point endedAt_{};
};

} // namespace regsniper
