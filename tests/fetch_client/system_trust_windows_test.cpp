// The system's own chain check, which trusts what Windows trusts when the roots listed from
// its store are not enough. Under Wine the chain engine knows the host's roots and those added
// to the prefix's store; the test adds the local store's private authority there.
#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
#include <wincrypt.h>
// clang-format on

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fetch/https_client.h"
#include "platform/system_trust.h"
#include "tests/support/local_store.h"
#include "tests/support/test_certificates.h"
#include "tests/support/unique_temp_folder.h"

namespace fs = std::filesystem;

namespace {

X509* ReadCertificate(const std::string& pemFile) {
    FILE* file = std::fopen(pemFile.c_str(), "rb");
    if (file == nullptr) return nullptr;
    X509* certificate = PEM_read_X509(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    return certificate;
}

// The authority of a PEM file among the machine's trusted roots for the test's length. Wine
// writes a system store to the registry when it is closed, and its chain engine reads the
// registry: the store is closed after each change.
class TrustedRoot {
public:
    explicit TrustedRoot(const std::string& pemFile) {
        X509* certificate = ReadCertificate(pemFile);
        unsigned char* der = nullptr;
        const int size = certificate != nullptr ? i2d_X509(certificate, &der) : 0;
        X509_free(certificate);
        if (size > 0) der_.assign(der, der + size);
        OPENSSL_free(der);
        HCERTSTORE store = OpenRoot();
        added_ = store != nullptr && !der_.empty() &&
                 CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der_.data(),
                                                  static_cast<DWORD>(der_.size()),
                                                  CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
        if (store != nullptr) CertCloseStore(store, 0);
    }
    ~TrustedRoot() {
        HCERTSTORE store = OpenRoot();
        if (store == nullptr) return;
        PCCERT_CONTEXT wanted = CertCreateCertificateContext(X509_ASN_ENCODING, der_.data(),
                                                             static_cast<DWORD>(der_.size()));
        PCCERT_CONTEXT found = wanted != nullptr
                                   ? CertFindCertificateInStore(store, X509_ASN_ENCODING, 0,
                                                                CERT_FIND_EXISTING, wanted, nullptr)
                                   : nullptr;
        if (found != nullptr) CertDeleteCertificateFromStore(found);  // frees found
        if (wanted != nullptr) CertFreeCertificateContext(wanted);
        CertCloseStore(store, 0);
    }
    TrustedRoot(const TrustedRoot&) = delete;
    TrustedRoot& operator=(const TrustedRoot&) = delete;
    bool Added() const { return added_; }

private:
    static HCERTSTORE OpenRoot() {
        return CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE,
                             L"Root");
    }

    std::vector<BYTE> der_;
    bool added_ = false;
};

class SystemChainCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = MakeUniqueTempFolder("tomeshel-system-trust-");
        files_ = MakeTestCertificates(folder_.string());
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // The chain as a server sends it: its own certificate alone.
    bool SystemTrusts(const std::string& certificateFile, const std::string& host) {
        STACK_OF(X509)* chain = sk_X509_new_null();
        X509* certificate = ReadCertificate(certificateFile);
        EXPECT_NE(certificate, nullptr);
        sk_X509_push(chain, certificate);
        const bool trusted = SystemTrustsServerChain(chain, host);
        sk_X509_pop_free(chain, X509_free);
        return trusted;
    }

    fs::path folder_;
    TestCertificateFiles files_;
};

TEST_F(SystemChainCheckTest, TrustsOnlyAChainToARootOfTheSystemForItsHost) {
    const TrustedRoot root(files_.caFile);
    ASSERT_TRUE(root.Added());
    struct Case {
        const char* name;
        const std::string& certificate;
        const char* host;
        bool trusted;
    } cases[] = {
        {"signed by a trusted root, for its host", files_.localhostCert, "localhost", true},
        {"upper-case host name", files_.localhostCert, "LOCALHOST", true},
        {"another host's certificate", files_.otherHostCert, "localhost", false},
        {"asked for another host", files_.localhostCert, "example.invalid", false},
        {"self-signed", files_.untrustedCert, "localhost", false},
        {"no host to check", files_.localhostCert, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SystemTrusts(c.certificate, c.host), c.trusted);
    }
}

TEST_F(SystemChainCheckTest, AnAuthorityTheSystemDoesNotHoldIsRefused) {
    EXPECT_FALSE(SystemTrusts(files_.localhostCert, "localhost"));
}

TEST_F(SystemChainCheckTest, NoChainIsRefused) {
    STACK_OF(X509)* empty = sk_X509_new_null();
    EXPECT_FALSE(SystemTrustsServerChain(empty, "localhost"));
    sk_X509_free(empty);
    EXPECT_FALSE(SystemTrustsServerChain(nullptr, "localhost"));
}

// Through the client with the system's authorities. Wine lists every root its chain engine
// trusts, so the page comes through the listed roots here; a root that Windows fetches only
// while it checks cannot be made under Wine.
TEST(SystemChainCheckFetch, AChainToARootOfTheSystemIsFetched) {
    LocalStore store;
    const TrustedRoot root(store.CaFile());
    ASSERT_TRUE(root.Added());
    store.ServeBody("/dp/B000000008", "<html>page</html>");
    SetTrustedCertificateFile("");
    EXPECT_EQ(HttpsGet(store.Host(), u"https://" + store.Host() + u"/dp/B000000008"),
              std::string("<html>page</html>").size());
}

// The system's check does not let in what the TLS library refused for the host or the root.
// (Wine's default chain engine reads the roots once a process, so the store's new root may be
// unknown to it here; the host check itself is shown above.)
TEST(SystemChainCheckFetch, AWrongHostOrAnUntrustedRootIsStillRefused) {
    struct Case {
        const char* name;
        LocalStore::Certificate certificate;
    } cases[] = {
        {"certificate for another host", LocalStore::Certificate::OtherHost},
        {"self-signed certificate", LocalStore::Certificate::Untrusted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalStore store(c.certificate);
        const TrustedRoot root(store.CaFile());
        ASSERT_TRUE(root.Added());
        store.ServeBody("/dp/B000000008", "<html>page</html>");
        SetTrustedCertificateFile("");
        EXPECT_EQ(HttpsGet(store.Host(), u"https://" + store.Host() + u"/dp/B000000008"), 0u);
        EXPECT_EQ(store.RequestCount(), 0);
    }
}

}  // namespace
