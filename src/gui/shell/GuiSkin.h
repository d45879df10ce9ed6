// Skins on the desktop: a skin file is a Qt style sheet applied to the whole application.
#pragma once
#include <string>

namespace regsniper {

// Applies the style sheet at `path` (relative to the current directory); a file that is missing
// or cannot be read gives the plain look, without a message.
void AttachStyleSheet(const std::string& path);

} // namespace regsniper
