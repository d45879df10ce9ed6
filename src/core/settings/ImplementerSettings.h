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

// Where a setting's value comes from, weakest first: a value from a stronger origin is never
// replaced by one from a weaker (--set beats the environment, which beats system.mdb).
enum class SettingOrigin { Default, File, Environment, CommandLine };

class SettingsTable {
public:
    SettingsTable();
    // The effective value; empty for a key that is not in the table.
    std::string Get(std::string_view key) const;
    // The value read as a number (leading decimal number, 0 when none).
    int32_t GetNumber(std::string_view key) const;
    // Takes `value` unless the key holds one of a stronger origin. False (nothing stored) for a
    // key that is not in the table or a value that did not take.
    bool Set(std::string_view key, std::string value,
             SettingOrigin origin = SettingOrigin::CommandLine);
    // Back to the compiled-in default, unless the key holds a value stronger than the file's.
    void ResetToDefault(std::string_view key);

    // Whether the settings file was read whole. Until it is (or when it could not be), a default
    // stands in for a value that may well be stored: see IsChosen.
    void SetFileRead(bool read);
    // True when the value is one the user chose (file, environment, --set) or a default of a
    // settings file that was read; false for a default standing in for an unread file. What
    // deletes data (the history's retention) acts only on a chosen value.
    bool IsChosen(std::string_view key) const;

private:
    struct Entry {
        std::string Value;
        SettingOrigin Origin = SettingOrigin::Default;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Entry, std::less<>> values_;
    bool fileRead_ = false;
};

} // namespace regsniper
