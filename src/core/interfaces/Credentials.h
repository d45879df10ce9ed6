// What counts as a credential of an interface, in one place, and how it is hidden wherever an
// interface or its request is shown (listings, show, JSON, export, the dry run, the preview) and
// wherever an attempt is told (task logs, events, history):
// - the fields ApiKey and ApiName (presets and examples put a secret key in either), and
//   AccountUserName where the interface sends it as part of a credential (as a header credential
//   or a secret-named parameter, as the name.com preset's Basic credential does);
// - URL query and form values whose names hold key, token, secret, sign, pass or pwd (any case),
//   and JSON string members so named in a body;
// - the values of Authorization and Proxy-Authorization headers (the scheme word stays readable)
//   and of headers whose names hold key, token or secret.
// Empty values and placeholders ($APIKEY$ and the like) stay: they give nothing away.
#pragma once
#include "core/interfaces/ApiInfo.h"

#include <string>
#include <string_view>
#include <vector>

namespace regsniper {

inline constexpr const char* kSecretMask = "********";

// A parameter, form field or JSON member name that holds a credential.
bool IsCredentialName(std::string_view name);

// The credential values of the record's fields, non-empty and not placeholders.
std::vector<std::string> CredentialValuesOf(const ApiInfo& api);

// A copy of `record` for showing: every credential field, parameter, member and header value
// replaced by kSecretMask.
ApiInfo MaskCredentials(const ApiInfo& record);

// `text` with every occurrence of each value (at least three bytes long) replaced by kSecretMask,
// as written, percent-encoded (UTF-8 and GBK) and in base64: for replies, logs and requests that
// may carry a value in any of these forms.
std::string MaskValues(std::string text, const std::vector<std::string>& values);

// "a=1&key=abc" -> "a=1&key=********": name=value pairs split at '?', '&' and line ends.
std::string MaskParameters(std::string_view text);

// {"apikey":"abc"} -> {"apikey":"********"}: JSON string members with credential names.
std::string MaskJsonMembers(std::string_view text);

// "Authorization: Bearer abc" -> "Authorization: Bearer ********"; "X-Api-Key: abc" likewise.
std::string MaskHeaderLine(std::string_view line);

} // namespace regsniper
