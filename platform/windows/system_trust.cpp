#include "platform/system_trust.h"

// <windows.h> first: wincrypt.h and OpenSSL both name some of the same things, which OpenSSL's
// headers sort out only when they come second.
// clang-format off
#include <windows.h>
#include <wincrypt.h>
// clang-format on

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <string>

#include "wide_text.h"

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

namespace {

// The certificates a server sent, in a store of their own in memory, for the chain engine to
// find the intermediates in; the first one added is the server's.
class SentCertificates {
public:
    explicit SentCertificates(STACK_OF(X509) * chain)
        : store_(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr)) {
        const int count = chain != nullptr ? sk_X509_num(chain) : 0;
        for (int i = 0; store_ != nullptr && i < count; ++i) {
            unsigned char* der = nullptr;
            const int size = i2d_X509(sk_X509_value(chain, i), &der);
            PCCERT_CONTEXT added = nullptr;
            if (size > 0) {
                CertAddEncodedCertificateToStore(store_, X509_ASN_ENCODING, der,
                                                 static_cast<DWORD>(size), CERT_STORE_ADD_ALWAYS,
                                                 i == 0 ? &added : nullptr);
            }
            OPENSSL_free(der);
            if (i == 0) server_ = added;
            if (server_ == nullptr) break;  // without the server's own there is nothing to check
        }
    }
    ~SentCertificates() {
        if (server_ != nullptr) CertFreeCertificateContext(server_);
        if (store_ != nullptr) CertCloseStore(store_, 0);
    }
    SentCertificates(const SentCertificates&) = delete;
    SentCertificates& operator=(const SentCertificates&) = delete;

    HCERTSTORE Store() const { return store_; }
    PCCERT_CONTEXT Server() const { return server_; }

private:
    HCERTSTORE store_;
    PCCERT_CONTEXT server_ = nullptr;
};

// A chain built by the system for a server's certificate, used for server authentication.
class SystemChain {
public:
    explicit SystemChain(const SentCertificates& sent) {
        LPSTR serverUse[] = {const_cast<LPSTR>(szOID_PKIX_KP_SERVER_AUTH)};
        CERT_CHAIN_PARA parameters{};
        parameters.cbSize = sizeof(parameters);
        parameters.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
        parameters.RequestedUsage.Usage.cUsageIdentifier = 1;
        parameters.RequestedUsage.Usage.rgpszUsageIdentifier = serverUse;
        // The current user's engine: the roots the user trusts, and those Windows fetches.
        if (!CertGetCertificateChain(nullptr, sent.Server(), nullptr, sent.Store(), &parameters, 0,
                                     nullptr, &chain_)) {
            chain_ = nullptr;
        }
    }
    ~SystemChain() {
        if (chain_ != nullptr) CertFreeCertificateChain(chain_);
    }
    SystemChain(const SystemChain&) = delete;
    SystemChain& operator=(const SystemChain&) = delete;

    // The SSL policy: a trusted root, nothing revoked or out of date, the host's name.
    bool ServesHost(const std::wstring& host) const {
        if (chain_ == nullptr) return false;
        // The chain's own status first: Wine's SSL policy lets a chain that ends before any
        // root (a partial chain) through. Times out of nesting are Windows' own leniency.
        if ((chain_->TrustStatus.dwErrorStatus & ~DWORD{CERT_TRUST_IS_NOT_TIME_NESTED}) != 0)
            return false;
        SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
        ssl.cbSize = sizeof(ssl);
        ssl.dwAuthType = AUTHTYPE_SERVER;
        ssl.pwszServerName = const_cast<wchar_t*>(host.c_str());
        CERT_CHAIN_POLICY_PARA policy{};
        policy.cbSize = sizeof(policy);
        policy.pvExtraPolicyPara = &ssl;
        CERT_CHAIN_POLICY_STATUS status{};
        status.cbSize = sizeof(status);
        return CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain_, &policy, &status) &&
               status.dwError == 0;
    }

private:
    PCCERT_CHAIN_CONTEXT chain_ = nullptr;
};

}  // namespace

bool SystemTrustsServerChain(STACK_OF(X509) * sentChain, const std::string& host) {
    const SentCertificates sent(sentChain);
    if (sent.Server() == nullptr) return false;
    return SystemChain(sent).ServesHost(WideFromUtf8(host.c_str()));
}
