/*
 * Builds throw-away X.509 certificates with OpenSSL and writes each certificate and server key as
 * a PEM file. The authority is made first, because its certificate and key must still be in memory
 * when the servers it vouches for are signed. Every certificate goes through the same builder,
 * where a null issuer means that it signs itself. A failed check throws, and the owning pointers
 * then release the OpenSSL objects they hold.
 */
#include "tests/support/test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificates: ") + what);
}

Key NewKey() {
    // P-256 keys are made in a millisecond, unlike RSA.
    Key key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key generation");
    return key;
}

// The value is in OpenSSL's configuration syntax. The context names the issuer and subject
// certificates, from which values such as "hash" and "keyid" are worked out, so cert needs its
// public key before this is called.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    Check(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    // X509_add_ext stored a copy, so this one is still ours to free.
    X509_EXTENSION_free(ext);
}

// A certificate for key named commonName; self-signed when issuer is null.
Cert NewCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer,
                    EVP_PKEY* issuerKey, bool isAuthority, const char* dnsName) {
    Cert cert(X509_new());
    Check(cert != nullptr, "X509_new");
    // The field counts from zero: 2 means X.509 version 3, which extensions require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Valid from an hour ago, so that a clock a little behind does not matter.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);

    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("tomeshel tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // When self-signed, the certificate is its own signer, so its subject name must be filled in
    // before it is copied as the issuer name.
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));

    AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (isAuthority) {
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        // Only this branch reads dnsName, so the authority may pass null.
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        AddExtension(cert.get(), signer, NID_subject_alt_name,
                     (std::string("DNS:") + dnsName).c_str());
    }
    // Copies the issuer's subject key identifier, which the issuer received when it was built
    // here.
    if (issuer) AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");

    // Signing comes last because the signature covers all the fields above. X509_sign returns the
    // signature's length, or 0 on failure.
    Check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing");
    return cert;
}

void WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    Check(f != nullptr, "opening a PEM file");
    bool ok = cert ? PEM_write_X509(f, cert) == 1
                   : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // Close first, so that the file is closed even after a failed write; buffered data may also
    // fail only here.
    ok = (std::fclose(f) == 0) && ok;
    Check(ok, "writing a PEM file");
}

}  // namespace

TestCertificateFiles MakeTestCertificates(const std::string& folder) {
    TestCertificateFiles files;
    // "certs" becomes "certs/", while an empty folder stays empty and gives paths relative to the
    // working directory.
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";

    Key caKey = NewKey();
    Cert ca =
        NewCertificate(caKey.get(), "tomeshel test authority", 1, nullptr, nullptr, true, nullptr);
    files.caFile = dir + "ca.pem";
    WritePem(files.caFile, ca.get(), nullptr);

    // The pointers lead into files, so the loop fills in the result directly.
    struct Server {
        const char* file;
        const char* dnsName;
        bool signedByAuthority;
        std::string* cert;
        std::string* key;
    } servers[] = {
        {"localhost", "localhost", true, &files.localhostCert, &files.localhostKey},
        {"other-host", "example.invalid", true, &files.otherHostCert, &files.otherHostKey},
        {"untrusted", "localhost", false, &files.untrustedCert, &files.untrustedKey},
    };
    // The authority has serial 1, so the servers get 2, 3 and 4.
    long serial = 2;
    for (const Server& s : servers) {
        Key key = NewKey();
        Cert cert = s.signedByAuthority ? NewCertificate(key.get(), s.dnsName, serial++, ca.get(),
                                                         caKey.get(), false, s.dnsName)
                                        : NewCertificate(key.get(), s.dnsName, serial++, nullptr,
                                                         nullptr, false, s.dnsName);
        *s.cert = dir + s.file + ".pem";
        *s.key = dir + s.file + "-key.pem";
        WritePem(*s.cert, cert.get(), nullptr);
        WritePem(*s.key, nullptr, key.get());
    }
    return files;
}
