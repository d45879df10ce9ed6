#include "app/CMainApp.h"

#include "core/alerts/AlertSink.h"
#include "core/history/HistoryDb.h"
#include "core/history/HistoryRecorder.h"
#include "core/interfaces/ConfigFile.h"
#include "core/interfaces/HttpClient.h"
#include "core/orders/OrderJournal.h"
#include "core/platform/FileIo.h"
#include "core/runtime/ThreadRegistry.h"

#include <atomic>
#include <cassert>

namespace regsniper {

namespace {
std::atomic<CMainApp*> current{nullptr};
}

CMainApp::CMainApp(const std::string& workDir, SaveAtExit saveAtExit) : saveAtExit_(saveAtExit) {
    if (!workDir.empty()) {
        State.WorkDir = workDir;
    }
    Threads().Reset();
    current.store(this);
    RemoveStaleTemporaries(State.PathInWorkDir(kConfigFileName));
    LoadInterfaces(State);
}

CMainApp::~CMainApp() {
    Exit();
    current.store(nullptr);
}

int CMainApp::Exit() {
    // The flag is set before the work, so a later call, the destructor's included, only returns
    // the stored result. It also keeps RecordRunsAndAlert from attaching sinks after the end.
    if (!exited_) {
        exited_ = true;
        // No thread may touch the state once its destruction begins.
        Threads().StopAll();
        // Every engine has ended and told how: the history writes the last of it and closes.
        if (history_ != nullptr) {
            // Detached first, so that the events stop feeding the recorder before it is told to
            // finish.
            State.Events.RemoveSink(history_);
            history_->Stop();
        }
        if (alerts_ != nullptr) {
            State.Events.RemoveSink(alerts_);
        }
        if (saveAtExit_ == SaveAtExit::Yes) {
            saveResult_ = SaveInterfaces(State);
        }
    }
    return saveResult_;
}

void CMainApp::RecordRunsAndAlert() {
    if (alerts_ != nullptr || exited_) {
        return;
    }
    HistoryRecorderOptions options;
    // A default standing in for a settings file that could not be read is no choice of the
    // user's: the history then keeps everything rather than deleting what they chose to keep.
    constexpr const char* kKeepDays = "history_keep_days";
    options.KeepDays = State.Settings.IsChosen(kKeepDays) ? State.Settings.GetNumber(kKeepDays) : 0;
    history_ = HistoryRecorder::Start(State.PathInWorkDir(kHistoryFileName), options);
    if (history_ != nullptr) {
        State.Events.AddSink(history_);
    }
    alerts_ = std::make_shared<AlertSink>(State.Settings);
    State.Events.AddSink(alerts_);
}

JournalResult CMainApp::OpenJournal() {
    return UseOrderJournal(State);
}

void CMainApp::WaitForAlerts(const std::function<bool()>& giveUp) {
    if (alerts_ == nullptr) {
        return;
    }
    // The alerts of what the engines said last are sent off as the events reach the sink.
    State.Events.WaitDelivered();
    // Used both as the loop's test and as the condition handed to the sleep. giveUp is asked only
    // while alerts are still on their way.
    const auto over = [&] { return !alerts_->Delivering() || giveUp(); };
    while (!over() && !Threads().Stopping()) {
        Threads().SleepFor(std::chrono::seconds(1), over);
    }
}

void UseNetworkSettings(const AppState& state) {
    const std::string caFile = state.Settings.Get("ca_file");
    if (!caFile.empty()) {
        SetProcessCaFile(caFile);
    }
    SetReplyLimits(ReplyLimitsFrom(state.Settings.GetNumber("reply_cap_kb"),
                                   state.Settings.GetNumber("reply_memory_mb")));
}

CMainApp& App() {
    // Needs a live CMainApp; a caller that may run without one asks HasApp first.
    CMainApp* app = current.load();
    assert(app != nullptr);
    return *app;
}

bool HasApp() {
    return current.load() != nullptr;
}

} // namespace regsniper
