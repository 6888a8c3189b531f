#include "platform/proxy_settings.h"

#include <gtest/gtest.h>

#include "tests/support/scoped_environment.h"

namespace {

struct AddressCase {
    const char* text;
    std::optional<ProxyAddress> expected;
};

TEST(ProxySettings, AddressForms) {
    const AddressCase cases[] = {
        {"http://proxy.example:3128", ProxyAddress{"proxy.example", 3128}},
        {"http://proxy.example:3128/", ProxyAddress{"proxy.example", 3128}},
        {"HTTP://Proxy.Example:8080", ProxyAddress{"Proxy.Example", 8080}},
        {"proxy.example:3128", ProxyAddress{"proxy.example", 3128}},
        {"proxy.example:3128/", ProxyAddress{"proxy.example", 3128}},
        {"  proxy.example:3128  ", ProxyAddress{"proxy.example", 3128}},
        {"proxy.example", ProxyAddress{"proxy.example", 80}},
        {"http://proxy.example/", ProxyAddress{"proxy.example", 80}},
        {"http://10.0.0.1:8080", ProxyAddress{"10.0.0.1", 8080}},
        {"http://[::1]:8080/", ProxyAddress{"::1", 8080}},
        {"", std::nullopt},
        {"http://", std::nullopt},
        {":3128", std::nullopt},
        {"proxy.example:", std::nullopt},
        {"proxy.example:0", std::nullopt},
        {"proxy.example:65536", std::nullopt},
        {"proxy.example:31x8", std::nullopt},
        {"socks5://proxy.example:1080", std::nullopt},
        {"https://proxy.example:443", std::nullopt},
        {"http://user:secret@proxy.example:3128", std::nullopt},
        {"http://proxy.example:3128/path", std::nullopt},
        {"proxy example:3128", std::nullopt},
        {"[::1", std::nullopt},
    };
    for (const AddressCase& c : cases) {
        EXPECT_EQ(ParseProxyAddress(c.text), c.expected) << "\"" << c.text << "\"";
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
        {"proxy.example:8080", ProxyAddress{"proxy.example", 8080}},
        {"http://proxy.example:8080", ProxyAddress{"proxy.example", 8080}},
        {"https=secure.example:8443;http=plain.example:8080", ProxyAddress{"secure.example", 8443}},
        {"http=plain.example:8080;https=secure.example:8443", ProxyAddress{"secure.example", 8443}},
        {"HTTPS=secure.example:8443", ProxyAddress{"secure.example", 8443}},
        {"https=http://secure.example:8443", ProxyAddress{"secure.example", 8443}},
        {"http=plain.example:8080", std::nullopt},  // no proxy for https
        {"ftp=f.example:21;socks=s.example:1080", std::nullopt},
        {"http=plain.example:8080 https=secure.example:8443", ProxyAddress{"secure.example", 8443}},
        {"", std::nullopt},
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

TEST_F(EnvironmentProxyTest, UnsetOrUnusableMeansTheEnvironmentHasNoWord) {
    EXPECT_EQ(EnvironmentProxyChoice("www.amazon.co.jp"), std::nullopt);
    ScopedEnvironment::Set("https_proxy", "socks5://proxy.example:1080");
    EXPECT_EQ(EnvironmentProxyChoice("www.amazon.co.jp"), std::nullopt);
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
