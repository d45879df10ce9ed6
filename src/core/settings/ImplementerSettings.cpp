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
    {"lookup_rate_per_server", "1",
     "list checks and the watcher: queries per second to one server, at most"},
    {"lookup_backoff_seconds", "60", "list checks: pause of a server that answered a rate limit"},
    {"reply_cap_kb", "1024", "KiB of one registrar reply kept and judged; the rest is not read"},
    {"reply_memory_mb", "256",
     "MiB of replies one run's attempts hold while they receive; past it replies are cut"},
    {"history_keep_days", "90", "days the attempt history keeps (0: for ever); pruned at start-up"},
    {"budget_per_run", "0", "the most one run may spend on orders, as a decimal (0: no limit)"},
    {"budget_per_day", "0",
     "the most a day's runs may spend on orders, as a decimal (0: no limit)"},
    {"alert_retry_pause_ms", "2000", "pause before a failed alert's second try (doubles after)"},
    {"alert_desktop", "0", "1: desktop notification on a success"},
    {"alert_desktop_on_end", "0", "1: desktop notification also when a run ends without success"},
    {"alert_webhook", "0", "1: JSON POST of the alert to alert_webhook_url"},
    {"alert_webhook_on_end", "0", "1: also when a run ends without success"},
    {"alert_webhook_url", "", "address of the generic JSON webhook"},
    {"alert_dingtalk", "0", "1: DingTalk custom robot message on a success"},
    {"alert_dingtalk_on_end", "0", "1: also when a run ends without success"},
    {"alert_dingtalk_url", "", "DingTalk robot webhook address (with its access_token)"},
    {"alert_dingtalk_secret", "", "DingTalk robot signing secret (empty: unsigned)"},
    {"alert_wecom", "0", "1: WeCom group robot message on a success"},
    {"alert_wecom_on_end", "0", "1: also when a run ends without success"},
    {"alert_wecom_url", "", "WeCom group robot webhook address (with its key)"},
    {"alert_feishu", "0", "1: Feishu/Lark custom bot message on a success"},
    {"alert_feishu_on_end", "0", "1: also when a run ends without success"},
    {"alert_feishu_url", "", "Feishu/Lark custom bot webhook address"},
    {"alert_feishu_secret", "", "Feishu/Lark bot signing secret (empty: unsigned)"},
    {"alert_telegram", "0", "1: Telegram bot message on a success"},
    {"alert_telegram_on_end", "0", "1: also when a run ends without success"},
    {"alert_telegram_api", "https://api.telegram.org", "Telegram Bot API address"},
    {"alert_telegram_token", "", "Telegram bot token"},
    {"alert_telegram_chat_id", "", "Telegram chat to send to"},
    {"ui_language", "zh_CN", "language of the desktop program: zh_CN, en, or auto (system locale)"},
    {"help_url", "https://regsniper.example/docs/desktop.md",
     "page the desktop program's help opens in the browser"},
    {"journal_url", "",
     "PostgreSQL order journal shared by many machines, postgresql://user@host/db (empty: "
     "orders.db in the working directory)"},
    {"journal_password", "",
     "password of the PostgreSQL journal (empty: the URL's, or libpq's PGPASSWORD/.pgpass)"},
    {"czds_username", "", "ICANN account (CZDS) that downloads the zone files"},
    {"czds_password", "", "password of the ICANN account"},
    {"czds_auth_url", "https://account-api.icann.org/api/authenticate",
     "address where the ICANN account gets its access token"},
    {"czds_links_url", "https://czds-api.icann.org/czds/downloads/links",
     "address listing the zone files the account may download"},
    {"zones_keep_days", "3", "days of zone files and their name sets kept under zones/"},
    {"zones_memory_mb", "512", "memory for sorting a zone's names before temporary runs are used"},
    {"deleted_list_source", "server",
     "where the batch page's daily lists come from: server (deleted_list_server) or zones "
     "(the lists zones dropping writes)"},
    {"auth_grace_seconds", "10",
     "seconds after a scheduled moment in which no 401/403 takes an interface out of the run"},
    {"retry_after_cap_seconds", "600",
     "longest pause a registrar's Retry-After gets (the pause lasts for the run that got it)"},
    {"moment_spacing_ms", "0",
     "milliseconds between the interfaces at a scheduled moment (0: all at once; the task's "
     "interval + 100 paces them as a running task does)"},
    {"watch_poll_ms", "2000",
     "milliseconds between the watcher's look-ups of a name inside its drop window (never "
     "faster than lookup_rate_per_server)"},
    {"watch_parallel", "8", "watched names the watcher fires at once, at most"},
    {"watch_listen_token", "",
     "bearer token the watcher's health and metrics server asks for (watch run --listen); "
     "needed for an address other than loopback"},
};
} // namespace

// The span points at the constant list itself, not at a copy, so it stays valid for the whole run
// and follows the list's size.
std::span<const SettingDefinition> SettingDefinitions() {
    return kDefinitions;
}

bool IsSecretSetting(std::string_view key) {
    return key.ends_with("_secret") || key.ends_with("_token") ||
           (key.starts_with("alert_") && key.ends_with("_url")) || key.starts_with("journal_") ||
           key == "czds_password";
}

// Compares the whole key, case included, against each entry in turn. LoadSettings uses it to pass
// over foreign rows such as softname, and SaveSetting to refuse a key before it opens the file.
bool IsKnownSetting(std::string_view key) {
    return std::any_of(std::begin(kDefinitions), std::end(kDefinitions),
                       [&](const SettingDefinition& d) { return d.Key == key; });
}

SettingsTable::SettingsTable() {
    for (const auto& d : kDefinitions) {
        values_.emplace(std::string(d.Key), Entry{std::string(d.Default)});
    }
}

std::string SettingsTable::Get(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second.Value;
}

// Get has released the lock by the time the number is read from its copy. With the default "43",
// whois_port gives 43; an empty value gives 0, the same as a stored "0".
int32_t SettingsTable::GetNumber(std::string_view key) const {
    return ReadNumber(Get(key));
}

bool SettingsTable::Set(std::string_view key, std::string value, SettingOrigin origin) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end() || it->second.Origin > origin) {
        return false;
    }
    it->second = Entry{std::move(value), origin};
    return true;
}

void SettingsTable::ResetToDefault(std::string_view key) {
    const auto definition = std::find_if(std::begin(kDefinitions), std::end(kDefinitions),
                                         [&](const SettingDefinition& d) { return d.Key == key; });
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end() && it->second.Origin <= SettingOrigin::File) {
        it->second = Entry{std::string(definition->Default)};
    }
}

void SettingsTable::SetFileRead(bool read) {
    std::lock_guard lock(mutex_);
    fileRead_ = read;
}

bool SettingsTable::IsChosen(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    return it != values_.end() && (fileRead_ || it->second.Origin != SettingOrigin::Default);
}

} // namespace regsniper
