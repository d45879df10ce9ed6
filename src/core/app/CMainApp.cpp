/*
 * Brings the program's state up and down. The constructor readies the thread registry, publishes
 * the object for App() and loads the interfaces; Exit stops the threads and then saves, at most
 * once.
 */
#include "core/app/CMainApp.h"

#include "core/interfaces/ConfigFile.h"
#include "core/interfaces/HttpClient.h"
#include "core/runtime/FileIo.h"
#include "core/runtime/ThreadRegistry.h"

#include <atomic>
#include <cassert>

namespace regsniper {

namespace {
std::atomic<CMainApp*> current{nullptr};
}

CMainApp::CMainApp(const std::string& workDir, SaveAtExit saveAtExit) : saveAtExit_(saveAtExit) {
    // Must be settled first, since the path below is built from it.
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
    // Cleared only after Exit, so threads still finishing there can call App().
    current.store(nullptr);
}

int CMainApp::Exit() {
    if (!exited_) {
        exited_ = true;
        // No thread may touch the state once its destruction begins.
        Threads().StopAll();
        if (saveAtExit_ == SaveAtExit::Yes) {
            saveResult_ = SaveInterfaces(State);
        }
    }
    // A second call returns the stored result, which stays 0 when nothing was saved.
    return saveResult_;
}

void UseNetworkSettings(const AppState& state) {
    const std::string caFile = state.Settings.Get("ca_file");
    if (!caFile.empty()) {
        SetProcessCaFile(caFile);
    }
}

CMainApp& App() {
    CMainApp* app = current.load();
    // The caller must know that the object exists, or ask HasApp first; with NDEBUG this check is
    // gone.
    assert(app != nullptr);
    return *app;
}

bool HasApp() {
    return current.load() != nullptr;
}

} // namespace regsniper
