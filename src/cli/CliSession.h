// One run of the program inside a command: the working directory, the message route to stderr,
// the application object (system.xml read), the settings database and the --set overrides.
// Ending the session stops every thread; system.xml is written only by Save, so a command that
// did not change the interfaces leaves the file as it found it. A command that runs engines
// records their runs in history.db and sends the alerts of their results; the others leave the
// history alone (they would only make an empty store appear wherever they were run).
#pragma once
#include "app/CMainApp.h"
#include "cli/CliCommand.h"
#include "core/runtime/FileLock.h"

#include <memory>

namespace regsniper::cli {

// Whether a command runs the engines (snipe, batch, register).
enum class EngineRuns { None, Recorded };

// Whether a command changes the interfaces: an editing command holds system.xml's editing lock
// from before the load until the session ends, so no other editor saves in between.
enum class InterfaceAccess { Read, Edit };

class CliSession {
public:
    explicit CliSession(const GlobalOptions& options, EngineRuns runs = EngineRuns::None,
                        InterfaceAccess access = InterfaceAccess::Read);
    ~CliSession();

    AppState& State() { return app_->State; }
    // The result of LoadSettings.
    int SettingsResult() const { return settingsResult_; }
    // Stops every thread now (system.xml is not written). Alerts still going out are waited
    // for first, unless Ctrl-C came (before or during the wait). Runs once (the destructor runs
    // it when nobody did).
    void Exit();
    // Writes the interfaces to system.xml; 1 on success. For commands that change them.
    int Save();
    // Opens the order journal for a command that reads or resolves it (the commands that order
    // have it opened already).
    JournalResult OpenJournal() { return app_->OpenJournal(); }

private:
    std::unique_ptr<FileLock> editing_; // before app_: released after the program object ends
    std::unique_ptr<CMainApp> app_;
    EngineRuns runs_;
    int settingsResult_ = 0;
    bool exited_ = false;
};

} // namespace regsniper::cli
