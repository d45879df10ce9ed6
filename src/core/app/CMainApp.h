// The application object: owns the state for the life of the program. Construction captures
// the working directory, clears away what an earlier crash left of a save, and loads
// system.xml; destruction stops every thread, then saves system.xml (unless told not to).
#pragma once
#include "core/app/AppState.h"

#include <string>

namespace regsniper {

enum class SaveAtExit { Yes, No };

class CMainApp {
public:
    // `workDir` empty: the current directory is the working directory. The desktop program saves
    // what the user changed at exit; a command that only reads the interfaces passes No, so that
    // a file it did not change is never rewritten.
    explicit CMainApp(const std::string& workDir = {}, SaveAtExit saveAtExit = SaveAtExit::Yes);
    ~CMainApp();
    CMainApp(const CMainApp&) = delete;
    CMainApp& operator=(const CMainApp&) = delete;

    // Ends the program as the desktop exit does: stops every thread, then writes system.xml
    // when saving at exit. Runs once (the destructor runs it when nobody did); 1 when
    // system.xml was written.
    int Exit();

    AppState State;

private:
    SaveAtExit saveAtExit_;
    bool exited_ = false;
    int saveResult_ = 0;
};

// Makes the network settings of `state` (the `ca_file` setting, when not empty) the process's:
// run by the entry points once the settings are loaded and overridden.
void UseNetworkSettings(const AppState& state);

// The one application object of this run (the "current application pointer").
CMainApp& App();
bool HasApp();

} // namespace regsniper
