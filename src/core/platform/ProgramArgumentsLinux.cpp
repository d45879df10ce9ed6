#include "core/platform/ProgramArguments.h"

namespace regsniper {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return {argv + 1, argv + argc};
}

void UseUtf8Output() {}

} // namespace regsniper
