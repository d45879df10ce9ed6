#include "core/text/Digests.h"

#include "core/text/HexDigits.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace regsniper {

namespace {

const EVP_MD* Algorithm(DigestKind kind) {
    switch (kind) {
    case DigestKind::Md5:
        return EVP_md5();
    case DigestKind::Sha1:
        return EVP_sha1();
    case DigestKind::Sha256:
        return EVP_sha256();
    }
    // Reached only by a value outside the enumerators.
    return EVP_sha256();
}

} // namespace

std::string Digest(DigestKind kind, std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), out, &size, Algorithm(kind), nullptr) != 1) {
        throw std::runtime_error("digest failed");
    }
    // The size is passed along because a raw digest may contain zero bytes.
    return std::string(reinterpret_cast<const char*>(out), size);
}

bool SameSecret(std::string_view given, std::string_view expected) {
    const std::string a = Digest(DigestKind::Sha256, given);
    const std::string b = Digest(DigestKind::Sha256, expected);
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Hmac(DigestKind kind, std::string_view key, std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // An empty key still needs a valid address: libcrypto refuses a null one.
    const char* keyBytes = key.empty() ? "" : key.data();
    if (HMAC(Algorithm(kind), keyBytes, static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(data.data()), data.size(), out,
             &size) == nullptr) {
        throw std::runtime_error("HMAC failed");
    }
    return std::string(reinterpret_cast<const char*>(out), size);
}

std::string HexOf(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        AppendHexByte(out, static_cast<unsigned char>(c), HexLetters::Lower);
    }
    return out;
}

std::string Base64Of(std::string_view bytes) {
    // Four characters for each started group of three bytes: 4 bytes give 4 * (6 / 3) = 8.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    // EVP_EncodeBlock also writes a closing zero, which lands on the string's own terminator and
    // is not in the returned count.
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(written));
    return out;
}

std::string RandomBytes(size_t count) {
    std::string out(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) {
        throw std::runtime_error("no random bytes");
    }
    return out;
}

} // namespace regsniper
