// One run of the program inside a command: the working directory, the message route to stderr,
// the application object (system.xml read), the settings database and the --set overrides.
// Ending the session ends the program as the desktop exit does (threads stopped, system.xml
// written).
#pragma once
#include "cli/CliCommand.h"
#include "core/app/CMainApp.h"

#include <memory>

namespace regsniper::cli {

class CliSession {
public:
    explicit CliSession(const GlobalOptions& options);
    ~CliSession();

    AppState& State() { return app_->State; }
    // The result of LoadSettings.
    int SettingsResult() const { return settingsResult_; }
    // Ends the program now, as the desktop exit does; 1 when system.xml was written.
    int Exit() { return app_->Exit(); }

private:
    std::unique_ptr<CMainApp> app_;
    int settingsResult_ = 0;
};

} // namespace regsniper::cli
