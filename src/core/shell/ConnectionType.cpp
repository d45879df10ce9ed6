/*
 * Works out how the machine is connected from the kernel's route tables, the link type of the
 * chosen interface and the proxy variables. ReadConnectionFacts gathers these into plain facts,
 * DecideConnection turns the facts into a kind and ConnectionText gives its words. Parsing and
 * deciding work on values passed in; the reads of files and environment are kept apart from them.
 */
#include "core/shell/ConnectionType.h"

#include "core/runtime/EnumNames.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

namespace regsniper {

namespace {

// One text for each ConnectionKind, in the order of the enum; a new kind needs its text at the
// same place.
constexpr EnumNames<ConnectionKind, 5> kConnectionTexts{
    {"当前上网方式:网络未连接", "当前上网方式:拨号上网", "当前上网方式:通过局域网上网",
     "当前上网方式:使用代理服务器上网", "当前上网方式:未知网络类型"}};

constexpr unsigned long kRouteUp = 0x0001;
constexpr unsigned long kRouteReject = 0x0200;
constexpr int kLinkTypePpp = 512; // ARPHRD_PPP

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// An empty field is not zero, so a missing value cannot pass for a default route.
bool AllZero(std::string_view hex) {
    return !hex.empty() && hex.find_first_not_of('0') == std::string_view::npos;
}

unsigned long Hex(const std::string& text) {
    return std::strtoul(text.c_str(), nullptr, 16);
}

struct Best {
    std::optional<std::string> Interface;
    unsigned long Metric = std::numeric_limits<unsigned long>::max();
    void Offer(const std::string& name, unsigned long metric) {
        // The first offer is taken whatever its metric; after that only a strictly lower one wins,
        // so on a tie the earlier line stays.
        if (!Interface || metric < Metric) {
            Interface = name;
            Metric = metric;
        }
    }
};

// Iface Destination Gateway Flags RefCnt Use Metric Mask ... (first line is the heading)
std::optional<std::string> DefaultIpv4(std::string_view table) {
    std::istringstream in{std::string(table)};
    std::string line;
    std::getline(in, line);
    Best best;
    while (std::getline(in, line)) {
        const auto w = Words(line);
        // A default route has destination and mask all zero. Flags 0003 pass, as bit 0x0001 is set
        // and 0x0200 is not; 0201 is a reject route and is passed over.
        if (w.size() >= 8 && AllZero(w[1]) && AllZero(w[7]) && (Hex(w[3]) & kRouteUp) &&
            !(Hex(w[3]) & kRouteReject)) {
            // This table writes the metric in decimal, unlike its addresses and flags.
            best.Offer(w[0], std::strtoul(w[6].c_str(), nullptr, 10));
        }
    }
    return best.Interface;
}

// Destination PrefixLen Source PrefixLen NextHop Metric RefCnt Use Flags Device (all hex)
std::optional<std::string> DefaultIpv6(std::string_view table) {
    std::istringstream in{std::string(table)};
    Best best;
    for (std::string line; std::getline(in, line);) {
        const auto w = Words(line);
        // The prefix length must be zero as well as the address, as ::/64 also begins with an
        // all-zero address. This table has no heading line to skip.
        if (w.size() >= 10 && AllZero(w[0]) && AllZero(w[1]) && (Hex(w[8]) & kRouteUp) &&
            !(Hex(w[8]) & kRouteReject) && w[9] != "lo") {
            // The metric is hexadecimal here: 00000400 is 1024.
            best.Offer(w[9], Hex(w[5]));
        }
    }
    return best.Interface;
}

// A file that cannot be opened reads as empty text, so a machine without IPv6 simply offers no
// IPv6 route.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ProxyInEnvironment() {
    for (const char* name :
         {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as no proxy.
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}
} // namespace

ConnectionKind DecideConnection(const ConnectionFacts& facts) {
    if (!facts.HasDefaultRoute && !facts.ProxyConfigured) {
        return ConnectionKind::NotConnected;
    }
    if (facts.HasDefaultRoute && facts.InterfaceIsModem) {
        return ConnectionKind::Modem;
    }
    if (facts.HasDefaultRoute && !facts.RouteInterface.empty()) {
        return ConnectionKind::Lan;
    }
    // Reached without a default route, or with one whose interface has no name. In the second
    // case, with no proxy either, the answer is Unknown.
    if (facts.ProxyConfigured) {
        return ConnectionKind::Proxy;
    }
    return ConnectionKind::Unknown;
}

std::string ConnectionText(ConnectionKind kind) {
    return kConnectionTexts(kind);
}

std::optional<std::string> DefaultRouteInterface(std::string_view ipv4Routes,
                                                 std::string_view ipv6Routes) {
    // Metrics are not compared across the two tables: any usable IPv4 default route wins over
    // IPv6.
    if (auto name = DefaultIpv4(ipv4Routes)) {
        return name;
    }
    return DefaultIpv6(ipv6Routes);
}

bool IsModemInterface(std::string_view name, int linkType) {
    return linkType == kLinkTypePpp || name.starts_with("ppp") || name.starts_with("wwan");
}

ConnectionFacts ReadConnectionFacts() {
    ConnectionFacts facts;
    const auto route = DefaultRouteInterface(ReadWholeFile("/proc/net/route"),
                                             ReadWholeFile("/proc/net/ipv6_route"));
    facts.HasDefaultRoute = route.has_value();
    if (route) {
        facts.RouteInterface = *route;
        const std::string type = ReadWholeFile("/sys/class/net/" + *route + "/type");
        // The file holds a decimal number. If it cannot be read, atoi gives 0, which is not the
        // PPP type, and the name alone decides.
        facts.InterfaceIsModem = IsModemInterface(*route, std::atoi(type.c_str()));
    }
    facts.ProxyConfigured = ProxyInEnvironment();
    return facts;
}

} // namespace regsniper
