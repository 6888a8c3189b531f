#include "platform/proxy_settings.h"

#include <gtest/gtest.h>

#include "tests/support/scoped_environment.h"

namespace {

ProxySetting At(const char* host, unsigned short port) {
    return {ProxyAddress{host, port}, std::nullopt};
}

ProxySetting Unusable(UnusableProxyReason reason, const char* shown) {
    return {std::nullopt, UnusableProxy{reason, shown}};
}

constexpr auto kCredentials = UnusableProxyReason::Credentials;
constexpr auto kScheme = UnusableProxyReason::Scheme;
constexpr auto kPath = UnusableProxyReason::Path;
constexpr auto kUnreadable = UnusableProxyReason::Unreadable;

struct AddressCase {
    const char* text;
    ProxySetting expected;
};

// A setting that is set is an address or says why it cannot be used, showing no credentials.
TEST(ProxySettings, AddressForms) {
    const AddressCase cases[] = {
        {"http://proxy.example:3128", At("proxy.example", 3128)},
        {"http://proxy.example:3128/", At("proxy.example", 3128)},
        {"HTTP://Proxy.Example:8080", At("Proxy.Example", 8080)},
        {"proxy.example:3128", At("proxy.example", 3128)},
        {"proxy.example:3128/", At("proxy.example", 3128)},
        {"  proxy.example:3128  ", At("proxy.example", 3128)},
        {"proxy.example", At("proxy.example", 80)},
        {"http://proxy.example/", At("proxy.example", 80)},
        {"http://10.0.0.1:8080", At("10.0.0.1", 8080)},
        {"http://[::1]:8080/", At("::1", 8080)},
        {"", {}},
        {"  ", {}},
        {"http://", Unusable(kUnreadable, "")},
        {":3128", Unusable(kUnreadable, "")},
        {"proxy.example:", Unusable(kUnreadable, "")},
        {"proxy.example:0", Unusable(kUnreadable, "")},
        {"proxy.example:65536", Unusable(kUnreadable, "")},
        {"proxy.example:31x8", Unusable(kUnreadable, "")},
        {"proxy example:3128", Unusable(kUnreadable, "")},
        {"[::1", Unusable(kUnreadable, "")},
        {"ht\ntp://proxy.example", Unusable(kUnreadable, "")},
        {"socks5://proxy.example:1080", Unusable(kScheme, "socks5://proxy.example:1080")},
        {"https://proxy.example:3128", Unusable(kScheme, "https://proxy.example:3128")},
        {"HTTPS://proxy.example", Unusable(kScheme, "https://proxy.example:80")},
        {"https://user:secret@proxy.example:3128", Unusable(kScheme, "https://proxy.example:3128")},
        {"http://user:secret@proxy.example:8080", Unusable(kCredentials, "proxy.example:8080")},
        {"user@proxy.example:8080/", Unusable(kCredentials, "proxy.example:8080")},
        {"http://us@er:se@cret@proxy.example", Unusable(kCredentials, "proxy.example:80")},
        {"http://user:secret@", Unusable(kCredentials, "")},
        {"http://proxy.example:3128/path", Unusable(kPath, "proxy.example:3128")},
        {"http://proxy.example/proxy.pac", Unusable(kPath, "proxy.example:80")},
        {"proxy.example:3128?x=1", Unusable(kPath, "proxy.example:3128")},
    };
    for (const AddressCase& c : cases) {
        const ProxySetting read = ReadProxySetting(c.text);
        EXPECT_EQ(read, c.expected) << "\"" << c.text << "\"";
        EXPECT_EQ(read.IsSet(), *c.text != '\0' && std::string_view(c.text) != "  ") << c.text;
    }
}

TEST(ProxySettings, AddressTextNamesHostAndPort) {
    EXPECT_EQ((ProxyAddress{"proxy.example", 3128}.Text()), "proxy.example:3128");
    EXPECT_EQ((ProxyAddress{"::1", 8080}.Text()), "[::1]:8080");
}

struct BypassCase {
    const char* list;
    const char* host;
    bool bypassed;
};

TEST(ProxySettings, NoProxyList) {
    const BypassCase cases[] = {
        {"", "www.amazon.co.jp", false},
        {"*", "www.amazon.co.jp", true},
        {"localhost,127.0.0.1", "localhost", true},
        {"localhost,127.0.0.1", "127.0.0.1", true},
        {"localhost, 127.0.0.1", "127.0.0.1", true},
        {"localhost", "notlocalhost", false},
        {"amazon.co.jp", "www.amazon.co.jp", true},  // a name covers its subdomains
        {"amazon.co.jp", "amazon.co.jp", true},
        {"amazon.co.jp", "xamazon.co.jp", false},
        {".amazon.co.jp", "www.amazon.co.jp", true},
        {".amazon.co.jp", "amazon.co.jp", true},
        {"*.amazon.co.jp", "m.media-amazon.com", false},
        {"*.amazon.co.jp", "www.amazon.co.jp", true},
        {"AMAZON.CO.JP", "www.Amazon.co.jp", true},
        {"example.com,,", "www.amazon.co.jp", false},
        {"example.com:443", "example.com", true},  // a port in an entry is not told apart
        {"example.com.", "www.example.com", true},
    };
    for (const BypassCase& c : cases) {
        EXPECT_EQ(ParseNoProxy(c.list).Covers(c.host), c.bypassed) << c.list << " / " << c.host;
    }
}

TEST(ProxySettings, WindowsProxyList) {
    const AddressCase cases[] = {
        {"proxy.example:8080", At("proxy.example", 8080)},
        {"http://proxy.example:8080", At("proxy.example", 8080)},
        {"https=secure.example:8443;http=plain.example:8080", At("secure.example", 8443)},
        {"http=plain.example:8080;https=secure.example:8443", At("secure.example", 8443)},
        {"HTTPS=secure.example:8443", At("secure.example", 8443)},
        {"https=http://secure.example:8443", At("secure.example", 8443)},
        {"http=plain.example:8080", {}},  // no proxy for https
        {"ftp=f.example:21", {}},
        {"http=plain.example:8080 https=secure.example:8443", At("secure.example", 8443)},
        {"", {}},
        {"https=user:pw@secure.example:8443", Unusable(kCredentials, "secure.example:8443")},
        {"user:pw@proxy.example:8080", Unusable(kCredentials, "proxy.example:8080")},
        // Windows takes the SOCKS entry for a scheme without an entry of its own.
        {"ftp=f.example:21;socks=s.example:1080", Unusable(kScheme, "socks=s.example:1080")},
        {"socks=s.example:1080;https=secure.example:8443", At("secure.example", 8443)},
        {"socks=s.example:1080;proxy.example:8080", At("proxy.example", 8080)},
    };
    for (const AddressCase& c : cases) {
        EXPECT_EQ(ParseWindowsProxyList(c.text), c.expected) << "\"" << c.text << "\"";
    }
}

TEST(ProxySettings, WindowsBypassList) {
    const BypassCase cases[] = {
        {"<local>", "intranet", true},
        {"<local>", "www.amazon.co.jp", false},
        {"<local>", "127.0.0.1", false},
        {"*.local;<local>", "printer.local", true},
        {"*.example.com; 10.*", "www.example.com", true},
        {"*.example.com;www.amazon.co.jp", "www.amazon.co.jp", true},
        {"*.example.com www.amazon.co.jp", "www.amazon.co.jp", true},
        {"*.example.com", "example.com.evil", false},
        {"*", "www.amazon.co.jp", true},
        {"", "intranet", false},
    };
    for (const BypassCase& c : cases) {
        EXPECT_EQ(ParseWindowsBypassList(c.list).Covers(c.host), c.bypassed)
            << c.list << " / " << c.host;
    }
}

// The environment names in both cases; Windows' environment does not tell them apart.
class EnvironmentProxyTest : public ::testing::Test {
protected:
    ScopedEnvironment lowerProxy_{"https_proxy", std::nullopt};
    ScopedEnvironment upperProxy_{"HTTPS_PROXY", std::nullopt};
    ScopedEnvironment lowerNoProxy_{"no_proxy", std::nullopt};
    ScopedEnvironment upperNoProxy_{"NO_PROXY", std::nullopt};
};

TEST_F(EnvironmentProxyTest, UnsetMeansTheEnvironmentHasNoWord) {
    EXPECT_EQ(EnvironmentProxyChoice("www.amazon.co.jp"), std::nullopt);
    ScopedEnvironment::Set("https_proxy", " ");
    EXPECT_EQ(EnvironmentProxyChoice("www.amazon.co.jp"), std::nullopt);
}

// A proxy set that cannot be used is no leave to go straight, except to a host that no_proxy
// names.
TEST_F(EnvironmentProxyTest, AnUnusableProxyIsAChoiceOfItsOwn) {
    ScopedEnvironment::Set("https_proxy", "socks5://proxy.example:1080");
    ScopedEnvironment::Set("no_proxy", "localhost");
    EXPECT_EQ(EnvironmentProxyChoice("www.amazon.co.jp"),
              (ProxyChoice{std::nullopt, UnusableProxy{kScheme, "socks5://proxy.example:1080"}}));
    EXPECT_EQ(EnvironmentProxyChoice("localhost"), ProxyChoice{});
}

TEST_F(EnvironmentProxyTest, EitherCaseNamesTheProxyAndNoProxyBypassesIt) {
    for (const char* proxyName : {"https_proxy", "HTTPS_PROXY"}) {
        for (const char* bypassName : {"no_proxy", "NO_PROXY"}) {
            ScopedEnvironment proxy(proxyName, "http://proxy.example:3128/");
            ScopedEnvironment bypass(bypassName, "localhost,.amazon.co.jp");
            const auto through = EnvironmentProxyChoice("m.media-amazon.com");
            ASSERT_TRUE(through.has_value()) << proxyName;
            EXPECT_EQ(through->proxy, (ProxyAddress{"proxy.example", 3128}));
            const auto straight = EnvironmentProxyChoice("www.amazon.co.jp");
            ASSERT_TRUE(straight.has_value()) << proxyName << " " << bypassName;
            EXPECT_EQ(straight->proxy, std::nullopt) << proxyName << " " << bypassName;
        }
    }
}

}  // namespace
