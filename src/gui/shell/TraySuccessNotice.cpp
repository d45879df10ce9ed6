/*
 * Filters the engines' events down to the first success per run and domain and passes it to the
 * tray.
 */
#include "gui/shell/TraySuccessNotice.h"

#include "gui/shell/TrayIcon.h"
#include "gui/shell/UiLanguage.h"

namespace regsniper {

TraySuccessNotice::TraySuccessNotice(const SettingsTable& settings, TrayIcon* tray)
    : settings_(settings), tray_(tray) {}

void TraySuccessNotice::OnEvent(const EngineEvent& event) {
    const auto* finished = std::get_if<AttemptFinished>(&event);
    if (finished == nullptr || finished->Verdict != AttemptVerdict::Success) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // The insert is also the test: a second success of the same domain in run 7 returns false,
        // while run 8 tells it again.
        if (!told_.emplace(finished->Run, finished->Domain).second) {
            return;
        }
    }
    // Checked after recording, so a success skipped here stays told even if the setting changes
    // later.
    if (settings_.GetNumber("alert_desktop") != 0) {
        return;
    }
    NotifyFromTray(tray_, QString::fromStdString(settings_.Get("caption")),
                   CoreText("抢注成功") + " " + QString::fromStdString(finished->Domain));
}

} // namespace regsniper
