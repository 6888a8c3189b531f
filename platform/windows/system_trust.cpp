#include "platform/system_trust.h"

// <windows.h> first: wincrypt.h and OpenSSL both name some of the same things, which OpenSSL's
// headers sort out only when they come second.
#include <windows.h>
#include <wincrypt.h>

#include <openssl/ssl.h>
#include <openssl/x509.h>

bool TrustSystemAuthorities(SSL_CTX* context) {
    X509_STORE* trusted = SSL_CTX_get_cert_store(context);
    HCERTSTORE store = CertOpenSystemStoreW(0, L"ROOT");
    if (trusted == nullptr || store == nullptr) {
        if (store != nullptr) CertCloseStore(store, 0);
        return false;
    }
    int added = 0;
    PCCERT_CONTEXT certificate = nullptr;
    while ((certificate = CertEnumCertificatesInStore(store, certificate)) != nullptr) {
        const unsigned char* bytes = certificate->pbCertEncoded;
        X509* parsed = d2i_X509(nullptr, &bytes, static_cast<long>(certificate->cbCertEncoded));
        if (parsed == nullptr) continue;  // one the TLS library cannot read is left out
        if (X509_STORE_add_cert(trusted, parsed) == 1) ++added;
        X509_free(parsed);
    }
    CertCloseStore(store, 0);
    return added > 0;
}
