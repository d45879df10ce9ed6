// Holding a libcurl transfer between its handshakes and its request: installed on an easy
// handle, it lets libcurl connect (TCP and TLS) and then keeps the request back until a moment
// on the real-time clock, watching that the server does not close the connection meanwhile.
#pragma once
#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <vector>

namespace regsniper {

class ConnectionHold {
public:
    enum class Ending {
        Pending,      // the transfer has not reached its request yet
        Released,     // the request went out (at the moment, or at once when it had passed)
        ServerClosed, // the server closed the held connection; nothing was sent
        Cancelled,    // cancelled or the program stopping; nothing was sent
    };

    // `cancelled` is checked whenever the held transfer wakes (call Threads().WakeAll() after
    // raising it).
    ConnectionHold(std::chrono::system_clock::time_point moment, std::function<bool()> cancelled);

    // Takes over the socket and pre-request callbacks of `easy`; the hold must outlive its
    // transfer.
    void Install(CURL* easy);

    // Once the transfer is over: whether the request can have left. Anything but Released
    // means not one byte of the request was written.
    Ending Result() const { return ending_; }

private:
    static curl_socket_t OnOpenSocket(void* self, curlsocktype purpose, curl_sockaddr* address);
    static int OnCloseSocket(void* self, curl_socket_t socket);
    static int OnBeforeRequest(void* self, char*, char*, int, int);
    int Hold();
    bool ServerHasClosed() const;

    std::chrono::system_clock::time_point moment_;
    std::function<bool()> cancelled_;
    std::vector<curl_socket_t> sockets_; // open ones, in the order libcurl opened them
    Ending ending_ = Ending::Pending;
};

} // namespace regsniper
