// Settings of our own: every value that names the program, its vendor or a network endpoint.
// Each has one compiled-in default here and may be overridden by a row of the settings database
// with the same key, or for one run by the CLI's --set.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

namespace regsniper {

struct SettingDefinition {
    std::string_view Key;
    std::string_view Default;
    std::string_view Meaning;
};

// True for the settings that hold a credential (a robot's signing secret, a bot token, a webhook
// address carrying its access token): listings show them masked unless asked to reveal them.
bool IsSecretSetting(std::string_view key);

// The table of every setting, in a fixed order.
std::span<const SettingDefinition> SettingDefinitions();
bool IsKnownSetting(std::string_view key);

class SettingsTable {
public:
    SettingsTable();
    // The effective value; empty for a key that is not in the table.
    std::string Get(std::string_view key) const;
    // The value read as a number (leading decimal number, 0 when none).
    int32_t GetNumber(std::string_view key) const;
    // False (nothing stored) for a key that is not in the table.
    bool Set(std::string_view key, std::string value);

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> values_;
};

} // namespace regsniper
