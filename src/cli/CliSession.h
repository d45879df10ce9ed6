// One run of the program inside a command: the working directory, the message route to stderr,
// the application object (system.xml read), the settings database and the --set overrides.
// Ending the session stops every thread; system.xml is written only by Save, so a command that
// did not change the interfaces leaves the file as it found it.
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
    // Stops every thread now (system.xml is not written).
    void Exit() { app_->Exit(); }
    // Writes the interfaces to system.xml; 1 on success. For commands that change them.
    int Save();

private:
    std::unique_ptr<CMainApp> app_;
    int settingsResult_ = 0;
};

} // namespace regsniper::cli
