/*
 * Makes two self-signed CAs and three server certificates with OpenSSL, all held by one Authority
 * that is built on first use. Issue creates a new key and certificate at each call. Only the first
 * CA is written to the file TestCaFile names, so a client that verifies against that file can tell
 * the three server certificates apart by issuer and by host name. GetServerIdentity hands out
 * pointers that the Authority goes on owning.
 */
#include "support/TestCertificates.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace regsniper::test {

namespace {

struct Issued {
    std::unique_ptr<X509, decltype(&X509_free)> Certificate{nullptr, X509_free};
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> Key{nullptr, EVP_PKEY_free};
};

void Check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("test certificate: ") + what);
    }
}

void AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    // The context names both certificates, from which the values "hash" and "keyid" are computed.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_nconf_nid(nullptr, &context, nid, value);
    // X509_add_ext stores a copy, so the extension is still ours to free.
    Check(extension != nullptr && X509_add_ext(certificate, extension, -1) == 1, "extension");
    X509_EXTENSION_free(extension);
}

// A CA when `issuer` is null (self-signed), else a server certificate for `altNames`.
Issued Issue(const char* commonName, const Issued* issuer, const char* altNames) {
    // Gives each certificate of the process its own serial number, also when threads issue at
    // once.
    static std::atomic<long> serial{1};
    Issued made;
    made.Key.reset(EVP_EC_gen("P-256"));
    made.Certificate.reset(X509_new());
    X509* certificate = made.Certificate.get();
    Check(made.Key && certificate, "allocation");
    // The field counts from zero: 2 means X.509 version 3, the one that has extensions.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial++);
    // Valid from one hour before its making until 30 days after.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 30L * 24 * 3600);
    // Must come before the subject key identifier is added, since that is a hash of this key.
    X509_set_pubkey(certificate, made.Key.get());
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // A CA is its own signer. Its subject must be filled in by now, because the issuer name is
    // copied from it.
    X509* signer = issuer != nullptr ? issuer->Certificate.get() : certificate;
    X509_set_issuer_name(certificate, X509_get_subject_name(signer));
    AddExtension(certificate, signer, NID_subject_key_identifier, "hash");
    if (issuer == nullptr) {
        AddExtension(certificate, signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(certificate, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        // Taken from the issuer's subject key identifier, which Issue added when it made the CA.
        AddExtension(certificate, signer, NID_authority_key_identifier, "keyid");
        AddExtension(certificate, signer, NID_basic_constraints, "CA:FALSE");
        AddExtension(certificate, signer, NID_ext_key_usage, "serverAuth");
        AddExtension(certificate, signer, NID_subject_alt_name, altNames);
    }
    EVP_PKEY* signingKey = issuer != nullptr ? issuer->Key.get() : made.Key.get();
    // Signing comes last because the signature covers all the fields and extensions above.
    // X509_sign returns the signature's length, hence the test for more than 0.
    Check(X509_sign(certificate, signingKey, EVP_sha256()) > 0, "signature");
    return made;
}

// Everything is made once per process; the CA file goes away with the process.
struct Authority {
    // Members are built in the order of declaration, so both CAs must stand before the
    // certificates that take their address.
    Issued Ca = Issue("RegSniper Test CA", nullptr, nullptr);
    Issued Stranger = Issue("Unknown Test CA", nullptr, nullptr);
    Issued Trusted = Issue("127.0.0.1", &Ca, "IP:127.0.0.1,DNS:localhost");
    Issued Untrusted = Issue("127.0.0.1", &Stranger, "IP:127.0.0.1,DNS:localhost");
    // Signed by the CA in the file, so its issuer verifies and only the name fails to match
    // 127.0.0.1.
    Issued WrongHost = Issue("registrar.invalid", &Ca, "DNS:registrar.invalid");
    std::string CaFile;

    Authority() {
        // The process id keeps test programs that run side by side from overwriting or removing
        // each other's file.
        CaFile = (std::filesystem::temp_directory_path() /
                  ("regsniper-test-ca-" + std::to_string(getpid()) + ".pem"))
                     .string();
        FILE* file = std::fopen(CaFile.c_str(), "w");
        Check(file != nullptr, "cannot write the CA file");
        // The result is kept until the file is closed, since Check may throw.
        const bool written = PEM_write_X509(file, Ca.Certificate.get()) == 1;
        std::fclose(file);
        Check(written, "cannot write the CA file");
    }
    ~Authority() { std::remove(CaFile.c_str()); }
};

Authority& TheAuthority() {
    // Built by the first caller while other threads wait; if the constructor throws, the next call
    // tries again.
    static Authority authority;
    return authority;
}

} // namespace

const std::string& TestCaFile() {
    return TheAuthority().CaFile;
}

ServerIdentity GetServerIdentity(ServerCertificate kind) {
    Authority& authority = TheAuthority();
    const Issued& issued = kind == ServerCertificate::Trusted           ? authority.Trusted
                           : kind == ServerCertificate::UntrustedIssuer ? authority.Untrusted
                                                                        : authority.WrongHost;
    return {issued.Certificate.get(), issued.Key.get()};
}

} // namespace regsniper::test
