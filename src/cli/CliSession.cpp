#include "cli/CliSession.h"

#include "core/interfaces/ConfigFile.h"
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
    app_ = std::make_unique<CMainApp>(SaveAtExit::No);
    settingsResult_ = LoadSettings(app_->State);
    for (const auto& [key, value] : options.Sets) {
        app_->State.Settings.Set(key, value);
    }
}

CliSession::~CliSession() = default;

int CliSession::Save() {
    return SaveInterfaces(app_->State);
}

} // namespace regsniper::cli
