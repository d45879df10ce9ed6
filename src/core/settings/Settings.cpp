#include "core/settings/Settings.h"

namespace regsniper {

int LoadSettings(AppState&) {
    return 1;
}

} // namespace regsniper
