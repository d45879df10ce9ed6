// What may enter a snipe task or the pending list as a domain to register. Every such name ends
// up inside a registration URL or form, so anything that could add a parameter, a path or a
// placeholder there ("x.com&years=10", "$EMAIL$", a pasted blank) is kept out at the door.
#pragma once
#include <string>
#include <string_view>

namespace regsniper {

// 1 to 253 bytes of labels joined by single dots (no dot at either end); a label holds ASCII
// letters, digits and hyphens, and any byte of a non-ASCII character (internationalised names
// are sent as typed).
bool IsRegistrableName(std::string_view name);

// "域名%s格式不正确", with at most the first 200 bytes of `text` quoted.
std::string NotADomainMessage(std::string_view text);

} // namespace regsniper
