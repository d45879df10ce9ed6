// The update check: the vendor's version manifest against our own version, and the start of the
// separate updater (Update.exe beside the program) when the user agrees.
#pragma once
#include "core/app/AppState.h"

#include <chrono>
#include <functional>
#include <string>

namespace regsniper {

// The manifest's address: the manifest_url setting (a folder) + "new_vision.txt"; empty when
// the setting is empty (no update server configured).
std::string ManifestAddress(const AppState& state);

// The number on the manifest's first "vision:" line; 0 when there is no such line or no line
// end follows it.
int32_t ParseManifestVersion(std::string_view manifest);

// Downloads the manifest into RemoteVersion. 1 when a reply came (whatever it holds), 0 when the
// download failed (the network library's message is shown first).
int FetchManifest(AppState& state, const std::string& address);

// How one check ended (the messages of each failure have been shown).
enum class UpdateOutcome {
    NotConfigured,  // no manifest address: nothing was done or shown
    FetchFailed,    // "读取版本信息失败"
    BadVersion,     // "版本错误"
    UpToDate,       // the manifest's version is not newer than ours
    Declined,       // newer, and the user chose "取消更新"
    UpdaterStarted, // newer, accepted, Update.exe runs
    UpdaterFailed,  // newer, accepted, Update.exe could not be started
};
UpdateOutcome RunUpdateCheck(AppState& state);

// The whole check; 1 when the updater was started (the program should then end), else 0.
// Does nothing at all while no manifest address is configured.
int CheckForUpdate(AppState& state);

// Starts WorkDir/Update.exe with no arguments, detached from us. True when it started.
bool StartUpdater(const AppState& state);

// The update check thread of the main window: waits `delay` (an exit meanwhile ends it at once),
// checks, and runs `onUpdaterStarted` when the updater was started.
bool StartUpdateCheckThread(AppState& state, std::chrono::milliseconds delay,
                            std::function<void()> onUpdaterStarted);

} // namespace regsniper
