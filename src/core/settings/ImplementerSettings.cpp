#include "core/settings/ImplementerSettings.h"

#include "core/text/Numbers.h"

#include <algorithm>
#include <iterator>

namespace regsniper {

namespace {
// New settings go at the end; the size follows the list.
constexpr SettingDefinition kDefinitions[] = {
    {"access_password", "915302",
     "password of the Access settings file of the Windows program; unused (SQLite has none)"},
    {"caption", "RegSniper", "caption of the main window and name in the about box"},
    {"vendor_site", "https://regsniper.example", "vendor site shown in the status bar"},
    {"vendor_contact", "10000", "contact number shown in the status bar"},
    {"notice_url", "", "notice page opened at start-up (empty: no notice window)"},
    {"tutorial_url_1", "https://regsniper.example/tutorial/1", "first tutorial address"},
    {"tutorial_url_2", "https://regsniper.example/tutorial/2", "second tutorial address"},
    {"manifest_url", "", "folder address of new_vision.txt (empty: no update check)"},
    {"deleted_list_server", "", "address of the daily deleted-domain lists (empty: none)"},
    {"whois_alias_zone", "whois-servers.net", "DNS zone of the WHOIS server aliases"},
    {"whois_server", "", "fixed WHOIS server (empty: suffix + alias zone)"},
    {"whois_port", "43", "WHOIS port"},
    {"ca_file", "", "extra CA certificate file trusted for HTTPS"},
    {"ntp_server", "", "SNTP server (host or host:port) that checks the clock (empty: no check)"},
    {"prepare_seconds", "3", "seconds before a scheduled moment to prepare its requests"},
    {"burst_count", "1", "attempts per enabled interface at a scheduled moment"},
    {"burst_spacing_ms", "0", "milliseconds between the attempts of a burst"},
    {"lookup_source", "auto",
     "where look-ups ask: auto (RDAP where the bootstrap knows the suffix, else WHOIS), rdap, "
     "whois"},
    {"rdap_bootstrap_file", "rdap_dns.json",
     "RDAP bootstrap file used instead of the shipped copy when present (relative to the working "
     "directory)"},
    {"rdap_bootstrap_url", "https://data.iana.org/rdap/dns.json",
     "address `rdap-bootstrap update` fetches the bootstrap file from"},
    {"lookup_rate_per_server", "1", "list checks: queries per second to one server, at most"},
    {"lookup_backoff_seconds", "60", "list checks: pause of a server that answered a rate limit"},
};
} // namespace

std::span<const SettingDefinition> SettingDefinitions() {
    return kDefinitions;
}

bool IsKnownSetting(std::string_view key) {
    return std::any_of(std::begin(kDefinitions), std::end(kDefinitions),
                       [&](const SettingDefinition& d) { return d.Key == key; });
}

SettingsTable::SettingsTable() {
    for (const auto& d : kDefinitions) {
        values_.emplace(std::string(d.Key), std::string(d.Default));
    }
}

std::string SettingsTable::Get(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

int32_t SettingsTable::GetNumber(std::string_view key) const {
    return ReadNumber(Get(key));
}

bool SettingsTable::Set(std::string_view key, std::string value) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) {
        return false;
    }
    it->second = std::move(value);
    return true;
}

} // namespace regsniper
