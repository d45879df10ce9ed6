// The desktop program's language: Chinese, the program's own, unless the ui_language setting
// asks for English ("en") or for the system locale ("auto"). In Chinese, Qt's own texts (its
// standard buttons, the file dialog, the edit menus) come from Qt's base translation. Texts of
// the core (messages, the connection type) stay Chinese in the core and in the CLI; the desktop
// translates them here.
#pragma once
#include <QString>

#include <string>

namespace regsniper {

// "zh_CN", "en" or "auto"; anything else is Chinese. Replaces the translation installed before.
// True when the program's English translation is in use.
bool InstallUiLanguage(const std::string& setting);

// A text made by the core, in the language of the desktop. Texts that carry a value (a domain,
// a task number, an error) are matched by their fixed parts.
QString CoreText(const std::string& text);

} // namespace regsniper
