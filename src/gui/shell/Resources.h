// The pictures and icons compiled into the program (resources/resources.qrc). They live in a
// static library, so the program asks for them once, explicitly, before the first window.
#pragma once

namespace regsniper {

void InitResources();

} // namespace regsniper
