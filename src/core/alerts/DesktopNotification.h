// A desktop notification through the system's notification service (SendDesktopNotification).
// Where there is none, the desktop program's tray message is the fallback it installs.
#pragma once
#include "core/platform/DesktopNotice.h"

#include <functional>
#include <string>

namespace regsniper {

// What shows the alert when the notification service is missing (the tray icon's message).
// Called on a delivery thread. An empty function: no fallback.
using DesktopFallback = std::function<void(const std::string& title, const std::string& body)>;
void SetDesktopFallback(DesktopFallback fallback);
// Shows through the fallback; false when none is installed.
bool ShowDesktopFallback(const std::string& title, const std::string& body);

} // namespace regsniper
