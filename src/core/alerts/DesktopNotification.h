// A desktop notification through the freedesktop notification service on the session D-Bus.
// Where there is none (no session bus, no service), the desktop program's tray message is the
// fallback it installs.
#pragma once
#include <functional>
#include <string>

namespace regsniper {

// Sends one notification; false with `error` (the bus's own words) when nobody took it.
bool SendDesktopNotification(const std::string& title, const std::string& body, std::string& error);

// What shows the alert when the notification service is missing (the tray icon's message).
// Called on a delivery thread. An empty function: no fallback.
using DesktopFallback = std::function<void(const std::string& title, const std::string& body)>;
void SetDesktopFallback(DesktopFallback fallback);
// Shows through the fallback; false when none is installed.
bool ShowDesktopFallback(const std::string& title, const std::string& body);

} // namespace regsniper
