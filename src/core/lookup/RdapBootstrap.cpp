#include "core/lookup/RdapBootstrap.h"

#include "core/app/AppState.h"
#include "core/platform/FileIo.h"

#include <nlohmann/json.hpp>

#include <cctype>

namespace regsniper {

namespace {
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

bool StartsWithHttps(const std::string& url) {
    return Lower(url.substr(0, 8)) == "https://";
}

// The URL a service is asked at: its first HTTPS one, else its first one.
std::string ChosenUrl(const nlohmann::json& urls) {
    std::string chosen;
    for (const auto& url : urls) {
        if (!url.is_string()) {
            continue;
        }
        const std::string& text = url.get_ref<const std::string&>();
        if (chosen.empty() || (StartsWithHttps(text) && !StartsWithHttps(chosen))) {
            chosen = text;
        }
    }
    if (!chosen.empty() && chosen.back() != '/') {
        chosen += '/';
    }
    return chosen;
}
} // namespace

std::string RdapBootstrap::BaseFor(std::string_view domain) const {
    std::string name = Lower(domain);
    // A closing root dot would leave "com." as the last suffix, which does not match the entry
    // "com".
    while (!name.empty() && name.back() == '.') {
        name.pop_back();
    }
    // Try "a.b.c", then "b.c", then "c": the longest match wins.
    for (size_t from = 0; from < name.size();) {
        const auto it = Bases.find(std::string_view(name).substr(from));
        // A hit on the whole name is passed over: "com" alone gives an empty result, while
        // "example.com" reaches "com" at offset 8.
        if (it != Bases.end() && from > 0) {
            return it->second;
        }
        const size_t dot = name.find('.', from);
        if (dot == std::string::npos) {
            break;
        }
        from = dot + 1;
    }
    return {};
}

std::optional<RdapBootstrap> ParseRdapBootstrap(std::string_view text) {
    // With exceptions turned off, malformed text gives a discarded value, which fails the
    // is_object test below.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (!root.is_object() || !root.contains("services") || !root["services"].is_array()) {
        return std::nullopt;
    }
    RdapBootstrap bootstrap;
    if (const auto it = root.find("publication"); it != root.end() && it->is_string()) {
        bootstrap.Publication = it->get<std::string>();
    }
    for (const auto& service : root["services"]) {
        if (!service.is_array() || service.size() < 2 || !service[0].is_array() ||
            !service[1].is_array()) {
            continue;
        }
        const std::string url = ChosenUrl(service[1]);
        if (url.empty()) {
            continue;
        }
        for (const auto& entry : service[0]) {
            if (entry.is_string() && !entry.get_ref<const std::string&>().empty()) {
                // emplace keeps the first URL when an entry is listed twice.
                bootstrap.Bases.emplace(Lower(entry.get_ref<const std::string&>()), url);
            }
        }
    }
    return bootstrap;
}

RdapBootstrap CurrentRdapBootstrap(const AppState& state) {
    const std::string file = state.Settings.Get("rdap_bootstrap_file");
    if (!file.empty()) {
        const std::string path = file.front() == '/' ? file : state.PathInWorkDir(file);
        if (const auto text = ReadWholeFile(path)) {
            // An unreadable or malformed file falls through to the shipped copy, but one with a
            // valid, empty service list is used as it is.
            if (auto own = ParseRdapBootstrap(*text)) {
                return std::move(*own);
            }
        }
    }
    return ParseRdapBootstrap(ShippedRdapBootstrap()).value_or(RdapBootstrap{});
}

} // namespace regsniper
