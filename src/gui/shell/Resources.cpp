#include "gui/shell/Resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitCompiledResources() {
    Q_INIT_RESOURCE(resources);
}

namespace regsniper {

void InitResources() {
    InitCompiledResources();
}

} // namespace regsniper
