// regsniper-cli check-update [--yes]: the desktop program's update check, run at once: fetches
// the manifest, prints the remote version and what the check leads to. The updater is started
// only with --yes (it stands for "现在更新" in the confirmation).
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "core/shell/UpdateCheck.h"

#include <cstdio>

namespace regsniper::cli {

namespace {

struct AnswerFromCommandLine final : UpdatePrompt {
    explicit AnswerFromCommandLine(bool yes) : Yes(yes) {}
    bool AskToUpdate() override { return Yes; }
    bool Yes;
};

int RunCheckUpdate(const GlobalOptions& options, CliArgs& args) {
    const bool yes = args.TakeFlag("--yes");
    args.ExpectEmpty();
    CliSession session(options);
    AppState& state = session.State();
    state.UpdateDialog.Set(std::make_shared<AnswerFromCommandLine>(yes));

    const UpdateOutcome outcome = RunUpdateCheck(state);
    if (outcome == UpdateOutcome::NotConfigured) {
        std::printf("no update check: the manifest_url setting is empty\n");
        return 0;
    }
    std::printf("manifest: %s\n", state.ManifestUrl.c_str());
    if (outcome == UpdateOutcome::FetchFailed) {
        return 1;
    }
    std::printf("remote version: %d\nown version: %d\n", state.RemoteVersion.load(),
                state.OwnVersion.load());
    const std::string updater = state.PathInWorkDir("Update.exe");
    switch (outcome) {
    case UpdateOutcome::UpToDate:
        std::printf("up to date: nothing to do\n");
        return 0;
    case UpdateOutcome::Declined:
        std::printf("newer version: would start %s (run with --yes to start it)\n",
                    updater.c_str());
        return 0;
    case UpdateOutcome::UpdaterStarted:
        std::printf("newer version: started %s\n", updater.c_str());
        return 0;
    default:
        return 1; // version out of range, or the updater did not start: the message says which
    }
}

const RegisterCommand registration({
    "check-update",
    "runs the desktop program's update check at once and says what it leads to",
    {Flag("--yes", "start the updater when the version is newer (现在更新)")},
    RunCheckUpdate,
});

} // namespace

} // namespace regsniper::cli
