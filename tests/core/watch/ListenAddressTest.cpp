/*
 * Checks how a host:port text is split into its host, its port and a flag for loopback, and which
 * texts are refused with an error.
 */
#include "core/watch/ListenAddress.h"

#include <gtest/gtest.h>

namespace regsniper {
namespace {

TEST(ListenAddressTest, HostPortAndWhetherLoopback) {
    struct Case {
        const char* text;
        const char* host;
        int port;
        bool loopback;
    };
    const Case cases[] = {
        {"127.0.0.1:9464", "127.0.0.1", 9464, true},
        {"127.10.20.30:0", "127.10.20.30", 0, true},
        {"localhost:80", "localhost", 80, true},
        {"[::1]:9464", "::1", 9464, true},
        {"0.0.0.0:9464", "0.0.0.0", 9464, false},
        {"192.168.1.5:65535", "192.168.1.5", 65535, false},
        {"[::]:9464", "::", 9464, false},
        // Names that only look like loopback resolve wherever they point.
        {"127.0.0.1.example.com:9464", "127.0.0.1.example.com", 9464, false},
        {"127.0.0.256:9464", "127.0.0.256", 9464, false},
        {"monitor.lan:9464", "monitor.lan", 9464, false},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto address = ParseListenAddress(c.text, error);
        ASSERT_TRUE(address) << c.text << ": " << error;
        EXPECT_EQ(address->Host, c.host) << c.text;
        EXPECT_EQ(address->Port, c.port) << c.text;
        EXPECT_EQ(address->Loopback, c.loopback) << c.text;
    }
}

TEST(ListenAddressTest, RefusesWhatIsNotHostAndPort) {
    // 65536 is one past the last port. An IPv6 host without brackets is refused because its own
    // colons hide where the port begins.
    for (const char* text : {"9464", "127.0.0.1", ":9464", "127.0.0.1:", "127.0.0.1:65536",
                             "127.0.0.1:-1", "127.0.0.1:94x", "::1:9464", "[]:9464"}) {
        std::string error;
        EXPECT_FALSE(ParseListenAddress(text, error)) << text;
        // A refusal must also say why, so the error text is checked along with the empty result.
        EXPECT_FALSE(error.empty()) << text;
    }
}

} // namespace
} // namespace regsniper
