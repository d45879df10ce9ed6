#include "core/platform/Environment.h"

#include <cstdlib>

namespace regsniper {

void SetEnvironmentValue(const char* name, const char* value) {
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

} // namespace regsniper
