// A notification through the desktop's own service: the freedesktop notification service on the
// session D-Bus on Linux. On Windows the notice is the tray icon's balloon, which only the
// desktop program has; the core has no service there and says so.
#pragma once
#include <string>

namespace regsniper {

// Sends one notification; false with `error` (the service's own words) when nobody took it.
bool SendDesktopNotification(const std::string& title, const std::string& body, std::string& error);

} // namespace regsniper
