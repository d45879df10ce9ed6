// Certificates for the test servers, made with OpenSSL when first asked for: a test CA (its PEM
// file is what clients are told to trust), server certificates it signs, and bad ones.
#pragma once
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

namespace regsniper::test {

enum class ServerCertificate {
    Trusted,         // signed by the test CA, for 127.0.0.1 and localhost
    UntrustedIssuer, // for 127.0.0.1, signed by a CA nobody trusts
    WrongHost,       // signed by the test CA, but for another host name only
};

// Path of the test CA's PEM file, written once per process (removed at exit).
const std::string& TestCaFile();

// Certificate and key of a server; owned here, valid until the process ends.
struct ServerIdentity {
    X509* Certificate;
    EVP_PKEY* Key;
};
ServerIdentity GetServerIdentity(ServerCertificate kind);

} // namespace regsniper::test
