#include "core/interfaces/ConfigFile.h"

namespace regsniper {

void LoadInterfaces(AppState&) {}

void SaveInterfaces(AppState&) {}

} // namespace regsniper
