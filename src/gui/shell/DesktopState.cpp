#include "gui/shell/DesktopState.h"

namespace regsniper {

namespace {
constexpr const char* kDesktopStateFile = "regsniper-desktop.ini";
} // namespace

std::unique_ptr<QSettings> OpenDesktopState(const std::string& workDir) {
    return std::make_unique<QSettings>(QString::fromStdString(workDir + "/" + kDesktopStateFile),
                                       QSettings::IniFormat);
}

} // namespace regsniper
