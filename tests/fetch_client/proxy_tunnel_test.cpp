#include <gtest/gtest.h>

#include <string>

#include "fetch/https_client.h"
#include "platform/tcp_socket.h"
#include "tests/support/local_proxy.h"
#include "tests/support/local_store.h"
#include "tests/support/scoped_environment.h"

namespace {

std::string Received(unsigned size) {
    return std::string(reinterpret_cast<const char*>(ResponseBuffer), size);
}

// A store behind a local proxy that https_proxy names; no_proxy unset.
class ProxyTunnelTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetTrustedCertificateFile(store_.CaFile());
        SetHttpsTimeoutsForTesting(3000, 3000, 6000);
        store_.ServeBody("/dp/B000000001", page_);
    }
    void TearDown() override {
        SetTrustedCertificateFile("");
        SetHttpsTimeoutsForTesting(0, 0, 0);
    }

    unsigned Get(const LocalStore& store) {
        return HttpsGet(store.Host(), u"https://" + store.Host() + u"/dp/B000000001");
    }
    std::string ProxyName() const { return "127.0.0.1:" + std::to_string(proxy_.Port()); }

    const std::string page_ = "<html><body>ルパン三世 1</body></html>\n";
    LocalStore store_;
    LocalProxy proxy_;
    // Cleared before https_proxy is set: Windows does not tell the cases apart.
    ScopedEnvironment upperProxyVariable_{"HTTPS_PROXY", std::nullopt};
    ScopedEnvironment proxyVariable_{"https_proxy", proxy_.Address() + "/"};
    ScopedEnvironment noProxy_{"no_proxy", std::nullopt};
    ScopedEnvironment upperNoProxy_{"NO_PROXY", std::nullopt};
};

TEST_F(ProxyTunnelTest, PageIsFetchedThroughTheTunnel) {
    EXPECT_EQ(Received(Get(store_)), page_);
    EXPECT_EQ(LastResponseStatus(), 200);

    const std::string target = "localhost:" + std::to_string(store_.Port());
    ASSERT_EQ(proxy_.Requests().size(), 1u);
    EXPECT_EQ(proxy_.Requests()[0],
              "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n\r\n");
    EXPECT_EQ(store_.RequestCount(), 1);
    EXPECT_EQ(CurrentProxyTrouble(), ProxyTrouble{});
}

TEST_F(ProxyTunnelTest, NoProxyGoesStraightToTheStore) {
    ScopedEnvironment bypass("no_proxy", "example.com,localhost");
    EXPECT_EQ(Received(Get(store_)), page_);
    EXPECT_TRUE(proxy_.Requests().empty());
    EXPECT_EQ(store_.RequestCount(), 1);
}

TEST_F(ProxyTunnelTest, ProxyTroubleFailsTheFetchAndSaysWhichKind) {
    struct Case {
        const char* name;
        LocalProxy::Behaviour behaviour;
        ProxyTroubleKind kind;
    } cases[] = {
        {"asks for a password", LocalProxy::Behaviour::AskPassword,
         ProxyTroubleKind::PasswordAsked},
        {"refuses the tunnel", LocalProxy::Behaviour::Refuse, ProxyTroubleKind::Refused},
        {"closes without an answer", LocalProxy::Behaviour::CloseUnanswered,
         ProxyTroubleKind::ClosedMidTunnel},
        {"closes mid-tunnel", LocalProxy::Behaviour::CloseMidTunnel,
         ProxyTroubleKind::ClosedMidTunnel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        proxy_.SetBehaviour(c.behaviour);
        EXPECT_EQ(Get(store_), 0u);
        EXPECT_EQ(LastResponseStatus(), 0);
        EXPECT_EQ(CurrentProxyTrouble(), (ProxyTrouble{c.kind, ProxyName()}));
        EXPECT_EQ(store_.RequestCount(), 0);
    }
    // The trouble stands until a fetch gets through.
    proxy_.SetBehaviour(LocalProxy::Behaviour::Relay);
    EXPECT_EQ(Received(Get(store_)), page_);
    EXPECT_EQ(CurrentProxyTrouble(), ProxyTrouble{});
}

TEST_F(ProxyTunnelTest, ProxyThatCannotBeReachedFailsTheFetch) {
    // A port of this machine that nothing listens on any more.
    unsigned short closedPort = 0;
    {
        LocalProxy gone;
        closedPort = gone.Port();
    }
    ScopedEnvironment route("https_proxy", "127.0.0.1:" + std::to_string(closedPort));
    EXPECT_EQ(Get(store_), 0u);
    EXPECT_EQ(CurrentProxyTrouble(), (ProxyTrouble{ProxyTroubleKind::Unreachable,
                                                   "127.0.0.1:" + std::to_string(closedPort)}));
    EXPECT_EQ(store_.ConnectionCount(), 0);
}

// A proxy set that this program cannot use fails the fetch without any connection: going
// straight to the store would bypass the proxy the user set.
TEST_F(ProxyTunnelTest, ProxySettingThatCannotBeUsedFailsTheFetchWithoutAConnection) {
    const std::string proxy = ProxyName();
    const struct {
        std::string setting;
        ProxyTrouble trouble;
    } cases[] = {
        {"http://user:pw@" + proxy, {ProxyTroubleKind::SettingHasCredentials, proxy}},
        {"https://" + proxy, {ProxyTroubleKind::SettingNotHttp, "https://" + proxy}},
        {"http://" + proxy + "/path", {ProxyTroubleKind::SettingHasPath, proxy}},
        {"http://" + proxy + ":x", {ProxyTroubleKind::SettingUnreadable, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        ScopedEnvironment route("https_proxy", c.setting);
        EXPECT_EQ(Get(store_), 0u);
        EXPECT_EQ(CurrentProxyTrouble(), c.trouble);
    }
    EXPECT_EQ(store_.ConnectionCount(), 0);
    EXPECT_TRUE(proxy_.Requests().empty());
}

// The certificate is checked against the store, never the proxy: a wrong one is refused
// through the tunnel as it is without, and that is no trouble of the proxy's.
TEST_F(ProxyTunnelTest, StoreCertificateIsCheckedThroughTheTunnel) {
    LocalStore otherHost(LocalStore::Certificate::OtherHost);
    otherHost.ServeBody("/dp/B000000001", page_);
    SetTrustedCertificateFile(otherHost.CaFile());

    EXPECT_EQ(Get(otherHost), 0u);
    EXPECT_EQ(proxy_.Requests().size(), 1u);
    EXPECT_EQ(otherHost.ConnectionCount(), 1);
    EXPECT_EQ(otherHost.RequestCount(), 0);
    EXPECT_EQ(CurrentProxyTrouble(), ProxyTrouble{});
}

}  // namespace
