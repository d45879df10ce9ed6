/*
 * Checks how the kind of internet connection is worked out from plain inputs: the text of the
 * Linux IPv4 and IPv6 route tables, a set of collected facts, and an interface's name with its
 * link type. No test touches the real network, as the tables are passed in as strings. Together
 * they cover the path from route table to default interface and from facts to the text shown to
 * the user.
 */
#include "core/shell/ConnectionType.h"

#include <gtest/gtest.h>

using namespace regsniper;

namespace {
// The IPv4 table starts with this heading line, while the IPv6 table has none.
const char* kIpv4Heading =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
const char* kIpv6Default =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "fd000000000000000000000000000001 00000400 00000002 00000000 00000003 "
    "    wlan0\n";
// Like a default route this entry has an all-zero destination and prefix length, but it sits on lo
// and must not count as a way out.
const char* kIpv6Unreachable = "00000000000000000000000000000000 00 "
                               "00000000000000000000000000000000 00 "
                               "00000000000000000000000000000000 ffffffff 00000001 00000000 "
                               "00200200       lo\n";
} // namespace

TEST(ConnectionType, DefaultRouteComesFromTheRouteTables) {
    // The metric case lists eth0 with 600 before ppp0 with 50, so taking the first default would
    // give the wrong answer. In the case after it the flags 0002 lack the lowest bit, which marks
    // a route as up, so eth0 is passed over for wlan0.
    struct Case {
        std::string Ipv4;
        std::string Ipv6;
        std::optional<std::string> Interface;
    } cases[] = {
        {std::string(kIpv4Heading) + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
         "", "eth0"},
        // Only a subnet route: no way out.
        {std::string(kIpv4Heading) + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
         kIpv6Unreachable, std::nullopt},
        // Two defaults: the lower metric wins.
        {std::string(kIpv4Heading) +
             "eth0\t00000000\t010200C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
             "ppp0\t00000000\t00000000\t0001\t0\t0\t50\t00000000\t0\t0\t0\n",
         "", "ppp0"},
        // A default route that is down does not count; IPv6 then decides.
        {std::string(kIpv4Heading) + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n",
         std::string(kIpv6Unreachable) + kIpv6Default, "wlan0"},
        {"", "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DefaultRouteInterface(c.Ipv4, c.Ipv6), c.Interface) << c.Ipv4 << c.Ipv6;
    }
}

TEST(ConnectionType, ModemFirstThenLanThenProxy) {
    // Several rows set more than one fact to fix the order: ppp0 with a proxy is still dial-up,
    // and eth0 with a proxy is still LAN. The proxy decides only in the fourth row, where there is
    // no route interface.
    struct Case {
        ConnectionFacts Facts;
        const char* Text;
    } cases[] = {
        {{false, "", false, false}, "当前上网方式:网络未连接"},
        {{true, "ppp0", true, true}, "当前上网方式:拨号上网"},
        {{true, "eth0", false, true}, "当前上网方式:通过局域网上网"},
        {{false, "", false, true}, "当前上网方式:使用代理服务器上网"},
        {{true, "", false, false}, "当前上网方式:未知网络类型"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConnectionText(DecideConnection(c.Facts)), c.Text) << c.Facts.RouteInterface;
    }
}

TEST(ConnectionType, ModemInterfacesByNameOrLinkType) {
    EXPECT_TRUE(IsModemInterface("ppp0", 512));
    // eth0 has the same link type 1 and is refused, so here the name alone decides.
    EXPECT_TRUE(IsModemInterface("wwan0", 1));
    EXPECT_TRUE(IsModemInterface("dsl-provider", 512));
    EXPECT_FALSE(IsModemInterface("eth0", 1));
    EXPECT_FALSE(IsModemInterface("wlp2s0", 1));
}
