#include "cli/CliSession.h"

#include "core/settings/Settings.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace regsniper::cli {

CliSession::CliSession(const GlobalOptions& options) {
    if (!options.WorkDir.empty() && chdir(options.WorkDir.c_str()) != 0) {
        throw std::runtime_error(options.WorkDir + ": " + std::strerror(errno));
    }
    app_ = std::make_unique<CMainApp>();
    settingsResult_ = LoadSettings(app_->State);
    for (const auto& [key, value] : options.Sets) {
        app_->State.Settings.Set(key, value);
    }
}

CliSession::~CliSession() = default;

} // namespace regsniper::cli
