#include "core/platform/Environment.h"

#include <cstdlib>

namespace regsniper {

// getenv reads the C runtime's copy of the environment, which _putenv_s keeps; an empty value
// removes the variable there.
void SetEnvironmentValue(const char* name, const char* value) {
    _putenv_s(name, value != nullptr ? value : "");
}

} // namespace regsniper
