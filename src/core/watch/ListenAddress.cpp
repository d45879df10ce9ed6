/*
 * Splits a HOST:PORT text at its last colon, strips the brackets of an IPv6 host, checks the port,
 * and marks whether the host is loopback. The loopback decision compares text only; no name is
 * resolved.
 */
#include "core/watch/ListenAddress.h"

#include <charconv>

namespace regsniper {

namespace {

std::optional<int> WholeNumber(std::string_view text, int highest) {
    int value = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports overflow as a fault and accepts a leading minus, hence the test for
    // negatives. The end test refuses trailing characters, as in "80x".
    if (text.empty() || fault != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > highest) {
        return std::nullopt;
    }
    return value;
}

// 127.a.b.c with four decimal parts of 0 to 255: the whole 127/8 block is the host itself.
bool IsLoopbackIpv4(std::string_view host) {
    int parts = 0;
    bool first127 = false;
    while (true) {
        const size_t dot = host.find('.');
        // Without another dot, substr takes the whole rest as the last part. An empty part, as in
        // "127..0.1", fails in WholeNumber.
        const auto part = WholeNumber(host.substr(0, dot), 255);
        if (!part) {
            return false;
        }
        if (parts++ == 0) {
            first127 = *part == 127;
        }
        if (dot == std::string_view::npos) {
            break;
        }
        host.remove_prefix(dot + 1);
    }
    return parts == 4 && first127;
}

} // namespace

std::optional<ListenAddress> ParseListenAddress(std::string_view text, std::string& error) {
    // The last colon separates the port, because an IPv6 host has colons itself: "[::1]:9464"
    // gives "[::1]" and "9464".
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        error = "expected HOST:PORT, not \"" + std::string(text) + "\"";
        return std::nullopt;
    }
    std::string_view host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string_view::npos) {
        error = "an IPv6 address goes in brackets: [" + std::string(host) + "]:PORT";
        return std::nullopt;
    }
    const auto port = WholeNumber(text.substr(colon + 1), 65535);
    if (host.empty() || !port) {
        error = "expected HOST:PORT with a port of 0 to 65535, not \"" + std::string(text) + "\"";
        return std::nullopt;
    }
    const bool loopback = host == "localhost" || host == "::1" || IsLoopbackIpv4(host);
    return ListenAddress{std::string(host), *port, loopback};
}

} // namespace regsniper
