// The texts of the core that the desktop shows (messages and labels), as the translation tools
// see them: one list, so that the English translation is checked to cover every one of them.
#pragma once
#include <span>

namespace regsniper {

// Context under which the core's texts are translated.
inline constexpr const char* kCoreTextContext = "CoreTexts";

// Texts shown exactly as the core words them.
std::span<const char* const> CoreFixedTexts();

// Texts with one value inside, written with "%1" where the core puts the value.
std::span<const char* const> CoreValueTexts();

} // namespace regsniper
