#include "core/settings/SettingsEnvironment.h"

#include <cctype>
#include <cstdlib>

namespace regsniper {

std::string EnvironmentName(std::string_view key) {
    std::string name = "REGSNIPER_";
    for (const char c : key) {
        name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return name;
}

void ApplyEnvironmentSettings(SettingsTable& settings) {
    for (const SettingDefinition& definition : SettingDefinitions()) {
        if (const char* value = std::getenv(EnvironmentName(definition.Key).c_str())) {
            settings.Set(definition.Key, value, SettingOrigin::Environment);
        }
    }
}

} // namespace regsniper
