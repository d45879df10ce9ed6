// Digests, MACs and byte encodings for signed registrar requests, computed by OpenSSL's libcrypto.
// Every function works on the bytes as given: the caller decides the character set first.
#pragma once
#include <string>
#include <string_view>

namespace regsniper {

enum class DigestKind { Md5, Sha1, Sha256 };

// The raw digest bytes (16, 20 or 32).
std::string Digest(DigestKind kind, std::string_view data);

// The raw HMAC bytes of `data` under `key`.
std::string Hmac(DigestKind kind, std::string_view key, std::string_view data);

// Lower-case hexadecimal, two characters per byte.
std::string HexOf(std::string_view bytes);

// Standard base64 (RFC 4648 alphabet, with '=' padding, no line breaks).
std::string Base64Of(std::string_view bytes);

// Whether two secrets are equal, in a time that tells nothing of where they differ or of their
// lengths (both are digested first): for tokens a client sends.
bool SameSecret(std::string_view given, std::string_view expected);

// `count` bytes from the system's cryptographic random source.
std::string RandomBytes(size_t count);

} // namespace regsniper
