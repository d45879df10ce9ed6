#include "cli/CliSession.h"

#include "cli/Interrupt.h"
#include "core/interfaces/ConfigFile.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/settings/Settings.h"
#include "core/shell/WorkDirLocation.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace regsniper::cli {

CliSession::CliSession(const GlobalOptions& options, EngineRuns runs, InterfaceAccess access)
    : runs_(runs) {
    // The program's files are in the working directory (--workdir, or the user's folder of an
    // installed program); the current directory stays where the user is, so that the names of
    // list files mean what they say.
    const std::string workDir = ResolveWorkDir(options.WorkDir);
    if (access == InterfaceAccess::Edit) {
        // Not held (a folder we may not write) is no reason to stop here: Save says why.
        editing_ = std::make_unique<FileLock>(
            (workDir.empty() ? std::filesystem::current_path().string() : workDir) + "/" +
            kConfigFileName);
    }
    app_ = std::make_unique<CMainApp>(workDir, SaveAtExit::No);
    settingsResult_ = LoadSettings(app_->State);
    for (const auto& [key, value] : options.Sets) {
        app_->State.Settings.Set(key, value);
    }
    UseNetworkSettings(app_->State);
    if (runs == EngineRuns::Recorded) {
        app_->RecordRunsAndAlert();
        // Said at once; every order of the command is then refused with the same reason.
        if (const JournalResult journal = app_->OpenJournal(); !journal.Ok()) {
            std::fprintf(stderr, "regsniper-cli: %s\n", NoJournalText(journal.Error).c_str());
        }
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
