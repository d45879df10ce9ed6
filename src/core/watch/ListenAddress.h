// The address the watcher's health and metrics server listens on: "HOST:PORT", an IPv6 host in
// brackets ("[::1]:9464"). Loopback hosts (127.0.0.0/8, ::1, localhost) are served without a
// token; any other needs one.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace regsniper {

struct ListenAddress {
    std::string Host; // without brackets
    int Port = 0;     // 0: any free port
    bool Loopback = false;
};

// Empty with `error` set when the text is not HOST:PORT with a port of 0 to 65535.
std::optional<ListenAddress> ParseListenAddress(std::string_view text, std::string& error);

} // namespace regsniper
