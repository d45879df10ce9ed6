#include "core/interfaces/TaskInterfaceSync.h"

#include <algorithm>

namespace regsniper {

bool ReloadWouldChange(const ApiList& master, const ApiList& task) {
    if (master.empty()) {
        return false;
    }
    const auto sameRecord = [](const ApiInfo& a, ApiInfo b) {
        b.Enabled = a.Enabled;
        return a == b;
    };
    return !std::equal(master.begin(), master.end(), task.begin(), task.end(), sameRecord);
}

} // namespace regsniper
