// How the machine reaches the internet, for the status bar: the default route's interface
// (ppp/wwan = modem, anything else = LAN), else the proxy variables of the environment.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace regsniper {

// The order of the values carries their texts (ConnectionText).
enum class ConnectionKind { NotConnected, Modem, Lan, Proxy, Unknown };

struct ConnectionFacts {
    bool HasDefaultRoute = false;
    std::string RouteInterface; // the default route's interface; empty when unnamed
    bool InterfaceIsModem = false;
    bool ProxyConfigured = false;
};

// Modem first, then LAN, then proxy.
ConnectionKind DecideConnection(const ConnectionFacts& facts);

// The status bar text of a kind ("当前上网方式:...").
std::string ConnectionText(ConnectionKind kind);

// The interface of the default route in the kernel's route tables (the texts of
// /proc/net/route and /proc/net/ipv6_route): IPv4 first, the lowest metric among several;
// nothing when there is no usable default route.
std::optional<std::string> DefaultRouteInterface(std::string_view ipv4Routes,
                                                 std::string_view ipv6Routes);

// A point-to-point or mobile broadband link: a ppp/wwan name or the kernel's PPP link type.
bool IsModemInterface(std::string_view name, int linkType);

// Reads the facts of this machine (/proc, /sys and the environment).
ConnectionFacts ReadConnectionFacts();

} // namespace regsniper
