// A registration exchange made ready before a scheduled moment: its connection opened and its
// TLS handshake done ahead, its request written on that connection at the moment.
#pragma once
#include <chrono>
#include <functional>
#include <string>

namespace regsniper {

struct WarmRequest {
    std::string Url; // as libcurl gets it: its scheme decides TLS
    bool Post = false;
    std::string Headers;      // complete header lines, each ending in CR LF
    std::string Body;         // POST only
    std::string ResolveEntry; // from ResolveAhead; empty: the name is looked up when connecting
    std::string CaFile;       // extra CA file trusted beside the system store (ca_file)
    std::chrono::milliseconds ConnectTimeout{10000};
};

struct WarmResult {
    enum class Path {
        Warm,    // written on the connection opened ahead
        Cold,    // written on a connection opened at or after the moment
        NotSent, // cancelled, or no connection could be had
    };
    Path How = Path::NotSent;
    long Status = 0; // the HTTP status; 0 when no reply came
    std::string Body;
    std::string Error; // empty when the exchange completed
};

// Opens the connection now and writes the request when the real-time clock reaches `moment`
// (at once when it has). A held connection that the server closes before the moment is opened
// again; one found closed at the moment gives way to a fresh connection at once. The request
// leaves at most once: nothing is tried again once a byte of it may have left. `cancelled`
// (followed by Threads().WakeAll()) or the program's stop ends the wait with nothing sent.
WarmResult SendAtMoment(const WarmRequest& request, std::chrono::system_clock::time_point moment,
                        const std::function<bool()>& cancelled);

} // namespace regsniper
