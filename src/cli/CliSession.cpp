#include "cli/CliSession.h"

#include "cli/Interrupt.h"
#include "core/interfaces/ConfigFile.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/settings/Settings.h"
#include "core/shell/WorkDirLocation.h"

#include <stdexcept>

namespace regsniper::cli {

CliSession::CliSession(const GlobalOptions& options, EngineRuns runs) : runs_(runs) {
    // The program's files are in the working directory (--workdir, or the user's folder of an
    // installed program); the current directory stays where the user is, so that the names of
    // list files mean what they say.
    app_ = std::make_unique<CMainApp>(ResolveWorkDir(options.WorkDir), SaveAtExit::No);
    settingsResult_ = LoadSettings(app_->State);
    for (const auto& [key, value] : options.Sets) {
        app_->State.Settings.Set(key, value);
    }
    UseNetworkSettings(app_->State);
    if (runs == EngineRuns::Recorded) {
        app_->RecordRunsAndAlert();
    }
}

CliSession::~CliSession() {
    Exit();
}

void CliSession::Exit() {
    if (exited_) {
        return;
    }
    exited_ = true;
    if (runs_ == EngineRuns::Recorded && !WasInterrupted()) {
        // A success caught at night must not be lost to the command's end: the alerts go out
        // first. Ctrl-C now leaves at once, as it does everywhere else.
        OnInterrupt([] { Threads().WakeAll(); });
        app_->WaitForAlerts(WasInterrupted);
    }
    app_->Exit();
}

int CliSession::Save() {
    return SaveInterfaces(app_->State);
}

} // namespace regsniper::cli
