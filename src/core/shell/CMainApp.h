// The application object: owns the state for the life of the program. Construction captures
// the working directory and loads system.xml; destruction stops every thread, then saves
// system.xml.
#pragma once
#include "core/shell/AppState.h"

namespace regsniper {

class CMainApp {
public:
    CMainApp();
    ~CMainApp();
    CMainApp(const CMainApp&) = delete;
    CMainApp& operator=(const CMainApp&) = delete;

    AppState State;
};

// The one application object of this run (the "current application pointer").
CMainApp& App();
bool HasApp();

} // namespace regsniper
