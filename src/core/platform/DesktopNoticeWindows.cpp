#include "core/platform/DesktopNotice.h"

namespace regsniper {

bool SendDesktopNotification(const std::string&, const std::string&, std::string& error) {
    error = "no notification service: the tray icon shows it";
    return false;
}

} // namespace regsniper
