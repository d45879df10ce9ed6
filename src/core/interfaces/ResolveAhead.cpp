#include "core/interfaces/ResolveAhead.h"

#include "core/platform/Sockets.h"

#include <curl/curl.h>

#include <memory>

namespace regsniper {

namespace {

// Owns a string allocated by libcurl. The early returns are covered too, as curl_free accepts
// null.
struct CurlText {
    char* Text = nullptr;
    ~CurlText() { curl_free(Text); }
};

} // namespace

ResolvedHost ResolveAhead(const std::string& url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parts(curl_url(), curl_url_cleanup);
    CurlText host;
    CurlText port;
    if (!parts || curl_url_set(parts.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl_url_get(parts.get(), CURLUPART_HOST, &host.Text, 0) != CURLUE_OK ||
        curl_url_get(parts.get(), CURLUPART_PORT, &port.Text, CURLU_DEFAULT_PORT) != CURLUE_OK) {
        return {{}, "not a URL with a host: " + url};
    }
    // libcurl gives an IPv6 literal in brackets; the resolver and the entry's address take it
    // bare, the entry's host part as libcurl matches it (with the brackets).
    std::string name = host.Text;
    const bool bracketed = name.size() > 2 && name.front() == '[';
    const std::string bare = bracketed ? name.substr(1, name.size() - 2) : name;
    StartSockets();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int looked = getaddrinfo(bare.c_str(), port.Text, &hints, &found);
    if (looked != 0) {
        return {{}, bare + ": " + gai_strerror(looked)};
    }
    char address[NI_MAXHOST] = {};
    const int shown = getnameinfo(found->ai_addr, static_cast<socklen_t>(found->ai_addrlen),
                                  address, sizeof address, nullptr, 0, NI_NUMERICHOST);
    const bool v6 = found->ai_family == AF_INET6;
    freeaddrinfo(found);
    if (shown != 0) {
        return {{}, bare + ": " + gai_strerror(shown)};
    }
    const std::string entryAddress = v6 ? "[" + std::string(address) + "]" : address;
    return {name + ":" + port.Text + ":" + entryAddress, {}};
}

} // namespace regsniper
