/*
 * Compares the version number in a remote manifest with OwnVersion and, if the user agrees,
 * launches a separate updater program. RunUpdateCheck is the core: it has FetchManifest download
 * and parse the manifest into the shared AppState, then reads RemoteVersion back from there to
 * decide, so the fetch must come before the comparison. CheckForUpdate reduces the outcome to 1 or
 * 0, and StartUpdateCheckThread runs it after a delay on a registered thread.
 */
#include "core/shell/UpdateCheck.h"

#include "core/app/AppState.h"
#include "core/interfaces/HttpClient.h"
#include "core/platform/DetachedProcess.h"
#include "core/runtime/Messages.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/text/Numbers.h"
#include "core/text/Strings.h"

namespace regsniper {

namespace {
constexpr const char* kManifestName = "new_vision.txt";
constexpr const char* kUpdaterName = "Update.exe";
// The agent line the vendor's server has always seen from us.
constexpr const char* kManifestHeaders =
    "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n";
// A manifest is a few lines; this only bounds what a broken server can make us hold.
constexpr size_t kManifestMaxBytes = 1 << 20;
// Inclusive: 3000 still passes, 3001 is reported as a bad version.
constexpr int32_t kHighestValidVersion = 3000;

// An address we can send a GET to: http or https with a host.
bool IsHttpAddress(std::string_view address) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (EqualsNoCase(address.substr(0, scheme.size()), scheme)) {
            return address.size() > scheme.size() && address[scheme.size()] != '/';
        }
    }
    return false;
}
} // namespace

std::string ManifestAddress(const AppState& state) {
    std::string folder = state.Settings.Get("manifest_url");
    if (folder.empty()) {
        return {};
    }
    // With or without its final slash, the folder gives the same address.
    if (folder.back() != '/') {
        folder += '/';
    }
    return folder + kManifestName;
}

int32_t ParseManifestVersion(std::string_view manifest) {
    // Without this the slice up to '\n' would keep a trailing '\r'.
    const std::string text = ReplaceAll(manifest, "\r\n", "\n");
    constexpr std::string_view kTag = "vision:";
    const size_t tag = text.find(kTag);
    if (tag == std::string::npos) {
        return 0;
    }
    // Demanding the line end keeps a cut-off download from passing as a smaller version:
    // "vision:12" left over from "vision:125" gives 0.
    const size_t end = text.find('\n', tag);
    if (end == std::string::npos) {
        return 0;
    }
    const size_t begin = tag + kTag.size();
    return ReadNumber(std::string_view(text).substr(begin, end - begin));
}

int FetchManifest(AppState& state, const std::string& address) {
    if (!IsHttpAddress(address)) {
        return 0;
    }
    // The status is not examined: whatever page comes back is searched for the version.
    const HttpGetResult reply = HttpGet(address, kManifestHeaders, kManifestMaxBytes);
    // Only a negative status counts as failure; RemoteVersion then keeps its previous value, so
    // callers must not read it after a 0.
    if (reply.Status < 0) {
        ShowMessage(reply.Error.empty() ? "无法提供错误信息。" : reply.Error);
        return 0;
    }
    state.RemoteVersion = ParseManifestVersion(reply.Body);
    return 1;
}

UpdateOutcome RunUpdateCheck(AppState& state) {
    const std::string address = ManifestAddress(state);
    if (address.empty()) {
        return UpdateOutcome::NotConfigured;
    }
    state.ManifestUrl = address;
    if (FetchManifest(state, address) != 1) {
        ShowMessage("读取版本信息失败");
        return UpdateOutcome::FetchFailed;
    }
    const int32_t remote = state.RemoteVersion;
    if (remote < 0 || remote > kHighestValidVersion) {
        ShowMessage("版本错误");
        return UpdateOutcome::BadVersion;
    }
    // An equal version ends here, and so does the 0 of a page without a version line, given a
    // non-negative OwnVersion.
    if (state.OwnVersion >= remote) {
        return UpdateOutcome::UpToDate;
    }
    // With no dialog to ask through, the update counts as declined.
    auto prompt = state.UpdateDialog.Get();
    if (!prompt || !prompt->AskToUpdate()) {
        return UpdateOutcome::Declined;
    }
    if (!StartUpdater(state)) {
        ShowMessage("自动更新程序启动失败，请切换到安装目录下点击Update.exe手动更新");
        return UpdateOutcome::UpdaterFailed;
    }
    return UpdateOutcome::UpdaterStarted;
}

int CheckForUpdate(AppState& state) {
    return RunUpdateCheck(state) == UpdateOutcome::UpdaterStarted ? 1 : 0;
}

bool StartUpdater(const AppState& state) {
    return StartDetached(state.PathInWorkDir(kUpdaterName));
}

bool StartUpdateCheckThread(AppState& state, std::chrono::milliseconds delay,
                            std::function<void()> onUpdaterStarted) {
    // `state` is captured by reference and must outlive the thread; the callback is moved into the
    // closure and runs on that thread.
    return Threads().Start([&state, delay, onUpdaterStarted = std::move(onUpdaterStarted)] {
        if (!Threads().SleepFor(delay)) {
            return;
        }
        if (CheckForUpdate(state) == 1 && onUpdaterStarted) {
            onUpdaterStarted();
        }
    });
}

} // namespace regsniper
