// UTF-8 text to and from the UTF-16 the Windows API takes: paths, names, messages.
#pragma once
#include <string>

namespace regsniper {

std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);

} // namespace regsniper
