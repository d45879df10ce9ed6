// Setting and removing the process's environment variables.
#pragma once

namespace regsniper {

// Sets `name` to `value`, or removes it when `value` is null. Only while no other thread reads
// the environment.
void SetEnvironmentValue(const char* name, const char* value);

} // namespace regsniper
