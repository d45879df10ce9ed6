// What the desktop program keeps between runs beside system.xml: regsniper-desktop.ini in the
// working directory (system.mdb ships with the program and is only read). It holds the window's
// size and place and the language chosen in the menu.
#pragma once
#include <QSettings>

#include <memory>
#include <string>

namespace regsniper {

std::unique_ptr<QSettings> OpenDesktopState(const std::string& workDir);

} // namespace regsniper
