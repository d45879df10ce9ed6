// Values computed per attempt, expanded in the URL, the body and the header lines after the
// field placeholders (so a field value may use them):
//   $TIMESTAMP$  Unix seconds           $TIMESTAMP_MS$  Unix milliseconds
//   $UUID$       a random UUID (v4)     $NONCE$         16 random lower-case hex digits
// and functions ${name:TEXT}, TEXT expanded first (functions nest up to 16 deep, inside out):
//   md5, sha1, sha256                    lower-case hex digest of TEXT
//   hmac_sha256, hmac_sha1 (KEY:TEXT)    lower-case hex MAC; KEY runs to the first colon
//   hmac_sha256_base64 (KEY:TEXT)        base64 of the raw MAC
//   base64                               base64 of TEXT
//   url                                  TEXT percent-encoded, every byte outside A-Z a-z 0-9 -._~
//   upper, lower                         ASCII letters of TEXT changed in case
// With GBK parameters, the bytes that are hashed, signed, base64-encoded or percent-encoded are
// the GBK form of the text, since that is what the registrar receives and checks.
// Plain braces inside TEXT pair up, so ${sha256:{"a":{"b":1}}} hashes the whole JSON text; the
// first unpaired "}" closes the function. A malformed function is sent as written (the page and
// the CLI refuse it when the interface is saved, see FindTemplateError).
#pragma once
#include "core/interfaces/RequestOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace regsniper {

// What one attempt shares between every use in its request: all the timestamps and nonces of
// one request agree. Tests build their own. The random values of a NewAttemptContext are drawn
// when a template first asks for one (most never do), then kept for the rest of the request.
struct AttemptContext {
    int64_t UnixMillis = 0;
    mutable std::string Nonce; // 16 lower-case hex digits
    mutable std::string Uuid;  // 8-4-4-4-12 lower-case hex
    mutable bool Drawn = true; // false: Nonce and Uuid are still to be drawn
};

// The current time; fresh random values when they are first used.
AttemptContext NewAttemptContext();

std::string ExpandComputed(std::string_view text, const AttemptContext& attempt,
                           ParameterEncoding encoding);

// The first malformed function of a template (unknown name, missing colon, unclosed, nested
// too deep), as the message to show when the interface is saved; nothing for a sound template.
std::optional<std::string> FindTemplateError(std::string_view text);

} // namespace regsniper
