// What may enter a snipe task or the pending list as a domain to register. Every such name ends
// up inside a registration URL or form, so anything that could add a parameter, a path or a
// placeholder there ("x.com&years=10", "$EMAIL$", a pasted blank) is kept out at the door.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace regsniper {

// 3 to 253 bytes of at least two labels joined by single dots (no dot at either end): a lone
// word ("domain", a list's header) is no domain. A label holds ASCII letters, digits and
// hyphens, and any byte of a non-ASCII character (internationalised names go to registrars as
// typed).
bool IsRegistrableName(std::string_view name);

// The name as WHOIS and RDAP servers take it: an internationalised name in its ASCII form
// ("中文.com" gives "xn--fiq228c.com"), an ASCII one as it is. Empty when the name is no valid
// internationalised name.
std::optional<std::string> LookupFormOf(std::string_view name);

// "域名%s格式不正确", with at most the first 200 bytes of `text` quoted.
std::string NotADomainMessage(std::string_view text);

} // namespace regsniper
