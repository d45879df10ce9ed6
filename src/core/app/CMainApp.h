// The application object: owns the state for the life of the program. Construction captures
// the working directory and loads system.xml; destruction stops every thread, then saves
// system.xml.
#pragma once
#include "core/app/AppState.h"

#include <string>

namespace regsniper {

class CMainApp {
public:
    // `workDir` empty: the current directory is the working directory.
    explicit CMainApp(const std::string& workDir = {});
    ~CMainApp();
    CMainApp(const CMainApp&) = delete;
    CMainApp& operator=(const CMainApp&) = delete;

    // Ends the program as the desktop exit does: stops every thread, then writes system.xml.
    // Runs once (the destructor runs it when nobody did); 1 when system.xml was written.
    int Exit();

    AppState State;

private:
    bool exited_ = false;
    int saveResult_ = 0;
};

// The one application object of this run (the "current application pointer").
CMainApp& App();
bool HasApp();

} // namespace regsniper
